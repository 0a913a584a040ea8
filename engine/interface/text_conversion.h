// Strings across the automation interface: BSTRs (UTF-16) on the client's side, 8-bit
// strings in the system's ANSI code page inside the engine, but for the paths of the
// engine's own files (the index folder, the result pages, and the descriptions that name
// them), which are UTF-8.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <memory>

#include "engine/platform/env.h"

namespace quorbix {

// An 8-bit copy of a BSTR, living as long as the object.
class AnsiCopy {
 public:
  AnsiCopy() = default;
  AnsiCopy(const AnsiCopy&) = delete;
  AnsiCopy& operator=(const AnsiCopy&) = delete;

  // Converts text (all SysStringLen characters) with the ANSI code page; a null BSTR
  // gives a null string. S_OK, or E_OUTOFMEMORY when the copy cannot be made.
  HRESULT Assign(BSTR text);
  // The copy, zero-terminated; null after a null BSTR.
  const char* get() const { return text_.get(); }

 private:
  std::unique_ptr<char[]> text_;
};

// Stores a new BSTR with text converted from the ANSI code page in *out (null text counts
// as empty); the caller owns it. Nothing is stored when out is null. S_OK or E_OUTOFMEMORY.
HRESULT AnsiToBstr(const char* text, BSTR* out);
// The same for UTF-8 text.
HRESULT Utf8ToBstr(const char* text, BSTR* out);
// Puts text (all SysStringLen characters) in *path; empty for a null BSTR and for one
// that is no text (half a surrogate pair), which names no file. S_OK or E_OUTOFMEMORY.
HRESULT BstrToOwnPath(BSTR text, OwnPath* path);
// The same for count UTF-16 units of text (a wide buffer read from a window).
HRESULT WideToBstr(const wchar_t* text, UINT count, BSTR* out);

}  // namespace quorbix
