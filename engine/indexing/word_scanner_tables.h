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

// The class of every byte, 16 to a row: 'd' digit, 'p' period, 's' separator, 'w' word
// character, 'e' the end mark. In ASCII the letters are word characters, with "$", "@",
// "^", "~", DEL and the control bytes that the readers never deliver; the other
// punctuation and the spaces separate. From 0x80 on, the bytes read as Windows-1252 and
// the rule is the character's Unicode category: letters (and ordinal indicators, micro
// sign, modifier circumflex), currency signs and the number forms (superscripts,
// fractions) are word characters; punctuation, other symbols, spaces, the soft hyphen
// and the five bytes with no character separate, as their ASCII counterparts do.
constexpr char kClassRows[] =
    //  0123456789ABCDEF
    "ewwwwwwwwsswwsww"   // 0x00
    "wwwwwwwwwwwwwwww"   // 0x10
    "sssswsssssssssps"   // 0x20  space ! " # $ % & ' ( ) * + , - . /
    "ddddddddddssssss"   // 0x30  0-9 : ; < = > ?
    "wwwwwwwwwwwwwwww"   // 0x40  @ A-O
    "wwwwwwwwwwwsssws"   // 0x50  P-Z [ \ ] ^ _
    "swwwwwwwwwwwwwww"   // 0x60  ` a-o
    "wwwwwwwwwwwsssww"   // 0x70  p-z { | } ~ DEL
    "wsswsssswswswsws"   // 0x80  euro , f-hook ,, ... dagger dagger circumflex permille S-caron < OE - Z-caron -
    "sssssssssswswsww"   // 0x90  - quotes bullet dashes tilde TM s-caron > oe - z-caron Y-diaeresis
    "sswwwwsssswsssss"   // 0xA0  nbsp inverted-! cent pound currency yen bar section diaeresis (c) a-ordinal << not shy (R) macron
    "sswwswssswwswwws"   // 0xB0  degree +- 2 3 acute micro pilcrow middot cedilla 1 o-ordinal >> 1/4 1/2 3/4 inverted-?
    "wwwwwwwwwwwwwwww"   // 0xC0
    "wwwwwwwswwwwwwww"   // 0xD0  multiplication sign
    "wwwwwwwwwwwwwwww"   // 0xE0
    "wwwwwwwswwwwwwww";  // 0xF0  division sign
static_assert(sizeof(kClassRows) == 257, "one class for every byte");

constexpr std::array<uint8_t, 256> MakeByteClasses() {
  std::array<uint8_t, 256> classes{};
  for (unsigned c = 0; c < 256; ++c) {
    switch (kClassRows[c]) {
      case 'd': classes[c] = kDigitClass; break;
      case 'p': classes[c] = kPeriodClass; break;
      case 's': classes[c] = kSeparatorClass; break;
      case 'w': classes[c] = kWordClass; break;
      default: classes[c] = kEndMarkClass; break;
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
