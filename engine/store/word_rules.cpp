#include "engine/store/word_rules.h"

#include <algorithm>
#include <atomic>

#include "engine/platform/ansi_code_page.h"
#include "engine/store/fnv1a.h"

namespace quorbix {

namespace {

struct JoinRun {
  uint32_t first;
  uint8_t joins;
};

struct LowerRun {
  uint32_t first;
  uint32_t last;
  int32_t delta;
  uint32_t stride;
};

#include "engine/store/unicode_word_tables.inc"

// The ASCII rules, 16 bytes to a row: 'd' digit, 'p' period, 's' separator, 'w' word
// character. The letters are word characters, with "$", "@", "^", "~", DEL and the control
// bytes that the readers never deliver; the other punctuation and the spaces separate.
constexpr char kAsciiRows[] =
    //  0123456789ABCDEF
    "swwwwwwwwsswwsww"   // 0x00
    "wwwwwwwwwwwwwwww"   // 0x10
    "sssswsssssssssps"   // 0x20  space ! " # $ % & ' ( ) * + , - . /
    "ddddddddddssssss"   // 0x30  0-9 : ; < = > ?
    "wwwwwwwwwwwwwwww"   // 0x40  @ A-O
    "wwwwwwwwwwwsssws"   // 0x50  P-Z [ \ ] ^ _
    "swwwwwwwwwwwwwww"   // 0x60  ` a-o
    "wwwwwwwwwwwsssww";  // 0x70  p-z { | } ~ DEL
static_assert(sizeof(kAsciiRows) == 129, "one class for every ASCII byte");

// Bump when the ASCII rows or the way the tables are derived change: every index built
// before then is built under other rules.
constexpr uint32_t kRulesVersion = 1;

WordByte AsciiClass(unsigned c) {
  switch (kAsciiRows[c]) {
    case 'd': return WordByte::kDigit;
    case 'p': return WordByte::kPeriod;
    case 'w': return WordByte::kWord;
    default: return WordByte::kSeparator;
  }
}

std::atomic<const WordRules*> g_testRules{nullptr};

}  // namespace

bool WordRules::CharacterJoins(uint32_t c) {
  if (c < 0x80) return AsciiClass(c) != WordByte::kSeparator;
  const JoinRun* end = kJoinRuns + sizeof(kJoinRuns) / sizeof(kJoinRuns[0]);
  const JoinRun* after = std::upper_bound(
      kJoinRuns, end, c, [](uint32_t value, const JoinRun& run) { return value < run.first; });
  return after != kJoinRuns && after[-1].joins != 0;
}

uint32_t WordRules::LowerCharacter(uint32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
  const LowerRun* end = kLowerRuns + sizeof(kLowerRuns) / sizeof(kLowerRuns[0]);
  const LowerRun* after = std::upper_bound(
      kLowerRuns, end, c, [](uint32_t value, const LowerRun& run) { return value < run.first; });
  if (after == kLowerRuns) return c;
  const LowerRun& run = after[-1];
  if (c > run.last || (c - run.first) % run.stride != 0) return c;
  return static_cast<uint32_t>(static_cast<int32_t>(c) + run.delta);
}

WordRules WordRules::ForCodePage(uint32_t codePage) {
  WordRules rules;
  rules.codePage_ = codePage;
  rules.utf8_ = codePage == kUtf8CodePage;
  for (unsigned c = 0; c < 0x80; ++c) {
    rules.classes_[c] = AsciiClass(c);
    rules.fold_[c] = static_cast<unsigned char>(LowerCharacter(c));
  }
  for (unsigned c = 0x80; c < 0x100; ++c) {
    rules.fold_[c] = static_cast<unsigned char>(c);
    if (rules.utf8_) {
      rules.classes_[c] = WordByte::kWord;
      continue;
    }
    uint16_t unit = 0;
    const bool joins = CharacterOfByte(codePage, static_cast<uint8_t>(c), &unit) &&
                       CharacterJoins(unit);
    rules.classes_[c] = joins ? WordByte::kWord : WordByte::kSeparator;
    if (!joins) continue;
    const uint32_t lower = LowerCharacter(unit);
    uint8_t folded = 0;
    if (lower != unit && lower < 0x10000 &&
        ByteOfCharacter(codePage, static_cast<uint16_t>(lower), &folded)) {
      rules.fold_[c] = folded;
    }
  }
  return rules;
}

const WordRules& WordRules::Platform() {
  static const WordRules platform = ForCodePage(AnsiCodePage());
  return platform;
}

const WordRules& WordRules::Current() {
  const WordRules* test = g_testRules.load(std::memory_order_acquire);
  return test != nullptr ? *test : Platform();
}

void WordRules::SetCurrentForTesting(const WordRules* rules) {
  g_testRules.store(rules, std::memory_order_release);
}

uint64_t WordRules::Signature() const {
  using Hash = Fnv1a<uint64_t>;
  uint64_t h = Hash::kOffset;
  h = Hash::Add(h, kRulesVersion);
  h = Hash::Add(h, codePage_);
  h = Hash::Add(h, utf8_ ? 1 : 0);
  for (unsigned c = 0; c < 0x100; ++c) {
    h = Hash::Add(h, static_cast<uint64_t>(classes_[c]));
    h = Hash::Add(h, fold_[c]);
  }
  if (utf8_) {
    // In UTF-8 the Unicode data decide directly.
    for (const JoinRun& run : kJoinRuns) h = Hash::Add(h, run.first * 2 + run.joins);
    for (const LowerRun& run : kLowerRuns) {
      h = Hash::Add(h, run.first);
      h = Hash::Add(h, run.last);
      h = Hash::Add(h, static_cast<uint32_t>(run.delta));
      h = Hash::Add(h, run.stride);
    }
  }
  return h;
}

}  // namespace quorbix
