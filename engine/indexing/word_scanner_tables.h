// The word scanner's automaton: a class for every byte, a transition table over states
// and classes, and the rule that each state accepts. Private to word_scanner.cpp.
//
// The rules, longest match first and the earlier rule on a tie:
//   number  digits | digits "." digits | "." digits
//   word    (word character | digit)+
//   skip    any other single character
// A skipped character only sends the automaton back to its start, so the start state
// passes over separators itself; a period that no digit follows is the one skip that
// needs a state of its own.
#pragma once

#include <array>
#include <cstdint>

#include "engine/store/word_rules.h"

namespace quorbix {
namespace scanner_tables {

enum ByteClass : uint8_t {
  kDigitClass,
  kPeriodClass,
  kSeparatorClass,
  kWordClass,
  kEndMarkClass,  // byte 0: the end of the buffer, or else a separator
  kClassCount,
};

enum class Rule : uint8_t { kNone, kNumber, kWord, kSkip };

enum State : int8_t {
  kStart,               // between tokens
  kDigits,              // "12"      number
  kDigitsPeriod,        // "12."     nothing yet
  kDigitsPeriodDigits,  // "12.5"    number
  kWordChars,           // "a1"      word
  kPeriod,              // "."       skip
  kPeriodDigits,        // ".5"      number
  kStateCount,
  kDead = kStateCount,  // no rule can go on: the token ends
  kEndMark,             // the byte is 0: the text may have run out
};

// kTransition[state][class]; every state looks at the end mark before it can die on it.
// clang-format off
constexpr int8_t kTransition[kStateCount][kClassCount] = {
    //                      digit                period         separator  word        end mark
    /* kStart */             {kDigits,             kPeriod,       kStart,    kWordChars, kEndMark},
    /* kDigits */            {kDigits,             kDigitsPeriod, kDead,     kWordChars, kEndMark},
    /* kDigitsPeriod */      {kDigitsPeriodDigits, kDead,         kDead,     kDead,      kEndMark},
    /* kDigitsPeriodDigits */{kDigitsPeriodDigits, kDead,         kDead,     kDead,      kEndMark},
    /* kWordChars */         {kWordChars,          kDead,         kDead,     kWordChars, kEndMark},
    /* kPeriod */            {kPeriodDigits,       kDead,         kDead,     kDead,      kEndMark},
    /* kPeriodDigits */      {kPeriodDigits,       kDead,         kDead,     kDead,      kEndMark},
};
// clang-format on

constexpr Rule kAcceptRule[kStateCount] = {
    Rule::kNone, Rule::kNumber, Rule::kNone, Rule::kNumber, Rule::kWord, Rule::kSkip, Rule::kNumber,
};

// The tables that the scanner's loops read, made from the word rules in force: the class
// of every byte, kTransition and the classes folded into one table indexed by state and
// byte (one lookup per character), and the bytes that a word run takes (word characters
// and digits), with which the scanner finds the common word tokens alone.
struct ScanTables {
  std::array<uint8_t, 256> byteClass;
  std::array<std::array<int8_t, 256>, kStateCount> next;
  std::array<uint8_t, 256> wordRunByte;
  bool utf8;

  explicit ScanTables(const WordRules& rules) : utf8(rules.Utf8()) {
    for (int c = 0; c < 256; ++c) {
      switch (rules.ClassOf(static_cast<uint8_t>(c))) {
        case WordByte::kDigit: byteClass[c] = kDigitClass; break;
        case WordByte::kPeriod: byteClass[c] = kPeriodClass; break;
        case WordByte::kWord: byteClass[c] = kWordClass; break;
        default: byteClass[c] = kSeparatorClass; break;
      }
    }
    byteClass[0] = kEndMarkClass;
    for (int state = 0; state < kStateCount; ++state) {
      for (int c = 0; c < 256; ++c) next[state][c] = kTransition[state][byteClass[c]];
    }
    for (int c = 0; c < 256; ++c) {
      wordRunByte[c] = byteClass[c] == kWordClass || byteClass[c] == kDigitClass;
    }
  }
};

// What the scanner relies on: a token begins where the start state is left, and every
// state that it enters from there accepts, so a match is never empty.
constexpr bool TokensStartWithAMatch() {
  for (int c = 0; c < kClassCount; ++c) {
    int next = kTransition[kStart][c];
    if (next == kStart || next == kEndMark) continue;
    if (next >= kStateCount || kAcceptRule[next] == Rule::kNone) return false;
  }
  for (int state = 1; state < kStateCount; ++state) {
    for (int c = 0; c < kClassCount; ++c) {
      if (kTransition[state][c] == kStart) return false;
    }
  }
  return kAcceptRule[kStart] == Rule::kNone;
}
static_assert(TokensStartWithAMatch(), "the start state leads to accepting states only");

}  // namespace scanner_tables
}  // namespace quorbix
