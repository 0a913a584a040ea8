// Wide text in a code page, faithfully or not at all, for the platform layer's names;
// and the shell's known folders (shlobj.h), which it reads.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstdint>

namespace quorbix {

// Writes text in codePage (a real number, as GetACP gives it) into out (size bytes); false
// when a character has no faithful form there (a best-fit look-alike would name another
// file) or it does not fit. UTF-8 spells every character but half a surrogate pair, and
// takes neither the best-fit flag nor a default character. *written, when not null, tells
// whether out holds the text at all (with '?' for what was lost).
inline bool FaithfulNarrow(UINT codePage, const wchar_t* text, char* out, int size,
                           bool* written = nullptr) {
  BOOL lossy = FALSE;
  const int length =
      codePage == CP_UTF8
          ? WideCharToMultiByte(codePage, WC_ERR_INVALID_CHARS, text, -1, out, size, nullptr,
                                nullptr)
          : WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text, -1, out, size, "?", &lossy);
  if (written != nullptr) *written = length > 0;
  return length > 0 && !lossy;
}

}  // namespace quorbix
