// The word rules of the ANSI code page: which bytes make up words and how a word's
// spellings fold into one. ASCII keeps rules of its own in every code page; from 0x80 on,
// each byte is the character that the platform's conversion gives it, and letters, marks,
// digits, number forms and currency signs join words while punctuation, symbols, spaces
// and bytes with no character separate them. A letter folds to the byte of its lower-case
// form where the code page has one. In UTF-8 every byte from 0x80 on joins (the scanner
// blanks the sequences of separating characters first), and folding works on whole
// characters of the same length in UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorbix {

enum class WordByte : uint8_t { kDigit, kPeriod, kSeparator, kWord };

class WordRules {
 public:
  // The rules of codePage, derived from the platform's conversion of its bytes.
  static WordRules ForCodePage(uint32_t codePage);
  // The rules of the engine: those of the ANSI code page, derived once, or the ones that a
  // test installed.
  static const WordRules& Current();
  // The rules of the ANSI code page, whatever a test installed.
  static const WordRules& Platform();
  // Makes rules the ones Current() returns (tests only, while nothing scans or folds);
  // null restores the platform's. rules stays owned by the caller.
  static void SetCurrentForTesting(const WordRules* rules);

  uint32_t CodePage() const { return codePage_; }
  bool Utf8() const { return utf8_; }
  // What byte is to the scanner.
  WordByte ClassOf(uint8_t byte) const { return classes_[byte]; }
  // byte folded, for a single-byte code page (in UTF-8 only ASCII folds by byte).
  unsigned char FoldByte(unsigned char byte) const { return fold_[byte]; }
  const unsigned char* FoldTable() const { return fold_; }
  // A number that differs between any two sets of rules that could split or fold one text
  // differently; what an index records of the rules it was built under.
  uint64_t Signature() const;

  // Whether the character c (U+0080 and above) joins words.
  static bool CharacterJoins(uint32_t c);
  // The simple lower-case form of character c, or c.
  static uint32_t LowerCharacter(uint32_t c);

 private:
  WordRules() = default;
  uint32_t codePage_ = 0;
  bool utf8_ = false;
  WordByte classes_[256] = {};
  unsigned char fold_[256] = {};
};

}  // namespace quorbix
