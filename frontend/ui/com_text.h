// Strings across the engine's automation interface: the front end's 8-bit ANSI
// text to and from automation strings (BSTR).
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>

#include <string>

namespace quorbix {

// Owns one automation string.
class Bstr {
 public:
  Bstr() = default;
  // text converted from the ANSI code page; get() is null when memory ran out.
  explicit Bstr(const std::string& text);
  // text as it is (a path of any characters); get() is null when memory ran out.
  explicit Bstr(const std::wstring& text);
  ~Bstr() { SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  BSTR get() const { return value_; }
  // Frees the held string and offers the slot to a call that returns one.
  BSTR* out();
  // The held string in the ANSI code page ("" when null).
  std::string Ansi() const;
  // The held string as it is ("" when null).
  std::wstring Wide() const;
  // The held string in UTF-8 ("" when null), for paths of any characters.
  std::string Utf8() const;

 private:
  std::string Narrow(UINT codePage) const;

  BSTR value_ = nullptr;
};

// The description of the error information that object's last failed call on interface
// iid left on this thread (taking it), when object says it sets some for iid; else "". In
// the ANSI code page, or in UTF-8 with utf8 (a description that names a folder of the
// engine's own, which may hold any character).
std::string ErrorDescription(IUnknown* object, REFIID iid, bool utf8 = false);

}  // namespace quorbix
