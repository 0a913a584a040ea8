// The C library's case-insensitive comparisons (stricmp, strnicmp) as the default
// locale makes them: only the ASCII letters are folded, so that both builds order
// and match the same way whatever locale the process runs in.
#pragma once

#include <cstddef>

namespace quorbix {

inline unsigned char AsciiLower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Negative, 0 or positive as a sorts before, with or after b in at most limit bytes:
// bytes compared unsigned after folding; a string that is a prefix of another comes first.
inline int CompareAsciiNoCase(const char* a, const char* b,
                              size_t limit = static_cast<size_t>(-1)) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (size_t i = 0; i < limit; ++i) {
    int difference = AsciiLower(x[i]) - AsciiLower(y[i]);
    if (difference != 0 || x[i] == 0) return difference;
  }
  return 0;
}

}  // namespace quorbix
