// The user's local application data folder as an ANSI path, for the engine's platform
// layer and for the front end, which names the index folder to its user.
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

// Writes the ANSI form of wide path into out (size bytes); false when a character has no
// faithful ANSI form or it does not fit.
inline bool FaithfulAnsiPath(const wchar_t* path, char* out, uint32_t size) {
  return FaithfulNarrow(GetACP(), path, out, static_cast<int>(size));
}

// Writes the shell's local application data folder of the user (FOLDERID_LocalAppData),
// with no backslash at the end, into out (size bytes). Where the path has no faithful ANSI
// form, its short form is used; false when neither fits the ANSI calls.
inline bool LocalAppDataFolder(char* out, uint32_t size) {
  wchar_t* folder = nullptr;
  bool found = false;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) {
    found = FaithfulAnsiPath(folder, out, size);
    if (!found) {
      wchar_t shortPath[MAX_PATH];
      DWORD length = GetShortPathNameW(folder, shortPath, MAX_PATH);
      found = length > 0 && length < MAX_PATH && FaithfulAnsiPath(shortPath, out, size);
    }
  }
  CoTaskMemFree(folder);
  if (!found) return false;
  size_t length = strlen(out);
  while (length > 3 && out[length - 1] == '\\') out[--length] = '\0';  // "C:\" keeps its own
  return true;
}

}  // namespace quorbix
