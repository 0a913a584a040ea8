// The folding under which spellings are one word (Dictionary::SameWord): the current word
// rules' capital letters to small ones. In a single-byte code page by byte, one look-up
// each; in UTF-8 by character, a letter to its lower-case form where that has as many
// bytes, so that a folded word is as long as the word.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/store/word_rules.h"

namespace quorbix {

// Folds the UTF-8 character at p (not past its zero byte) into out and returns its length
// in bytes: 1 for a byte that begins no valid sequence, which stays as it is.
size_t FoldUtf8Character(const unsigned char* p, unsigned char out[4]);

// The bytes of a zero-terminated word as they fold, one at a time.
class FoldedBytes {
 public:
  explicit FoldedBytes(const char* word, const WordRules& rules = WordRules::Current())
      : p_(reinterpret_cast<const unsigned char*>(word)),
        table_(rules.FoldTable()),
        utf8_(rules.Utf8()) {}

  // The next folded byte; 0 at the end of the word, and from then on.
  unsigned char Next() {
    if (held_ < heldCount_) return held_bytes_[held_++];
    const unsigned char c = *p_;
    if (c == 0) return 0;
    if (!utf8_ || c < 0x80) {
      ++p_;
      return table_[c];
    }
    heldCount_ = FoldUtf8Character(p_, held_bytes_);
    p_ += heldCount_;
    held_ = 1;
    return held_bytes_[0];
  }

 private:
  const unsigned char* p_;
  const unsigned char* table_;
  bool utf8_;
  unsigned char held_bytes_[4] = {};
  size_t held_ = 0;
  size_t heldCount_ = 0;
};

// The byte c folded, for a single-byte code page; in UTF-8 only ASCII letters fold by byte.
inline unsigned char FoldWordByte(unsigned char c) { return WordRules::Current().FoldByte(c); }

}  // namespace quorbix
