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

constexpr bool IsSeparator(unsigned c) {
  return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0x23) ||
         (c >= 0x25 && c <= 0x2D) || c == 0x2F || (c >= 0x3A && c <= 0x3F) ||
         (c >= 0x5B && c <= 0x5D) || c == 0x5F || c == 0x60 || (c >= 0x7B && c <= 0x7D) ||
         c == 0x92;
}

constexpr std::array<uint8_t, 256> MakeByteClasses() {
  std::array<uint8_t, 256> classes{};
  for (unsigned c = 0; c < 256; ++c) {
    if (c == 0) {
      classes[c] = kEndMarkClass;
    } else if (c >= '0' && c <= '9') {
      classes[c] = kDigitClass;
    } else if (c == '.') {
      classes[c] = kPeriodClass;
    } else if (IsSeparator(c)) {
      classes[c] = kSeparatorClass;
    } else {
      classes[c] = kWordClass;
    }
  }
  return classes;
}

constexpr std::array<uint8_t, 256> kByteClass = MakeByteClasses();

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

// kTransition and kByteClass folded into one table indexed by state and byte, so that the
// scanner's inner loop makes one lookup per character.
using ByteTransitions = std::array<std::array<int8_t, 256>, kStateCount>;
constexpr ByteTransitions MakeByteTransitions() {
  ByteTransitions next{};
  for (int state = 0; state < kStateCount; ++state) {
    for (int c = 0; c < 256; ++c) next[state][c] = kTransition[state][kByteClass[c]];
  }
  return next;
}
constexpr ByteTransitions kNext = MakeByteTransitions();

// 1 for the bytes that a word run takes (word characters and digits), 0 for the rest: the
// scanner finds the common word tokens with this alone and leaves the others to kNext.
constexpr std::array<uint8_t, 256> MakeWordRunBytes() {
  std::array<uint8_t, 256> run{};
  for (int c = 0; c < 256; ++c) {
    run[c] = kByteClass[c] == kWordClass || kByteClass[c] == kDigitClass;
  }
  return run;
}
constexpr std::array<uint8_t, 256> kWordRunByte = MakeWordRunBytes();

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
