// The folding under which spellings are one word, by byte: Windows-1252 capital letters to
// small ones (Dictionary::FoldChar). A table in the header, so that the loops that fold
// every byte of every token do it with one look-up.
#pragma once

namespace quorbix {

struct FoldTable {
  unsigned char folded[256];
  constexpr FoldTable() : folded() {
    for (int c = 0; c < 256; ++c) folded[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) folded[c] = static_cast<unsigned char>(c + 0x20);
    for (int c = 0xC0; c <= 0xDE; ++c) {
      if (c != 0xD7) folded[c] = static_cast<unsigned char>(c + 0x20);  // 0xD7 is the sign x
    }
    folded[0x9F] = 0xFF;  // Y with diaeresis
  }
};

inline constexpr FoldTable kFoldTable;

// The byte c folded.
inline unsigned char FoldWordByte(unsigned char c) { return kFoldTable.folded[c]; }

}  // namespace quorbix
