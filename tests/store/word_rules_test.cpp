#include "engine/store/word_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/dictionary.h"
#include "engine/store/word_fold.h"
#include "engine/store/word_index.h"
#include "tests/support/word_rules_scope.h"

namespace quorbix {
namespace {

using testing::WordRulesScope;

// The scanner's classes and the dictionary's folding as they were fixed for Windows-1252
// before they were derived from the code page: 'd' digit, 'p' period, 's' separator,
// 'w' word character.
constexpr char kFixed1252Classes[] =
    "swwwwwwwwsswwsww" "wwwwwwwwwwwwwwww" "sssswsssssssssps" "ddddddddddssssss"
    "wwwwwwwwwwwwwwww" "wwwwwwwwwwwsssws" "swwwwwwwwwwwwwww" "wwwwwwwwwwwsssww"
    "wsswsssswswswsws" "sssssssssswswsww" "sswwwwsssswsssss" "sswwswssswwswwws"
    "wwwwwwwwwwwwwwww" "wwwwwwwswwwwwwww" "wwwwwwwwwwwwwwww" "wwwwwwwswwwwwwww";

unsigned char Fixed1252Fold(unsigned c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
  if (c == 0x9F) return 0xFF;
  return static_cast<unsigned char>(c);
}

char ClassLetter(WordByte b) {
  switch (b) {
    case WordByte::kDigit: return 'd';
    case WordByte::kPeriod: return 'p';
    case WordByte::kWord: return 'w';
    default: return 's';
  }
}

TEST(WordRulesTest, Windows1252IsTheFixedTablesButForThreeFolds) {
  const WordRules rules = WordRules::ForCodePage(1252);
  std::vector<std::string> differences;
  for (unsigned c = 0; c < 256; ++c) {
    const char derived = ClassLetter(rules.ClassOf(static_cast<uint8_t>(c)));
    if (derived != kFixed1252Classes[c]) {
      differences.push_back("class of " + std::to_string(c) + ": " + derived);
    }
    const unsigned folded = rules.FoldByte(static_cast<unsigned char>(c));
    if (folded != Fixed1252Fold(c)) {
      differences.push_back("fold " + std::to_string(c) + " -> " + std::to_string(folded));
    }
  }
  // S, OE and Z with caron now fold to their small letters, as Y with diaeresis always did.
  const std::vector<std::string> expected = {"fold 138 -> 154", "fold 140 -> 156",
                                             "fold 142 -> 158"};
  EXPECT_EQ(differences, expected);
}

TEST(WordRulesTest, EachCodePageHasItsOwnLettersAndFolds) {
  struct Case {
    uint32_t codePage;
    const char* what;
    std::string words;       // bytes that each join words
    std::string separators;  // bytes that each separate
    std::string capitals;    // fold, byte for byte, to
    std::string smalls;
  } cases[] = {
      {1250, "Central European", "\x8D\x8F\x9D\xA5\xAF\xB3\xB9\xBF\xA3", "\x84\x96\xA7\xAB\xB0",
       "\x8A\x8C\x8D\x8E\x8F\xA3\xA5\xAA\xAF\xBC\xC8\xD8", "\x9A\x9C\x9D\x9E\x9F\xB3\xB9\xBA\xBF\xBE\xE8\xF8"},
      {1251, "Cyrillic", "\xB8\xBF\xA2\xBA\xB4\xA8\xAF\xA1\xAA\xA5\x80\x90",
       "\xAB\xBB\x97\x85\xB9\xA7\xB7",
       "\xC0\xD7\xDF\xA8\xAF\xA1\xAA\xA5\xB2\x80\x81\x8A\xDD",
       "\xE0\xF7\xFF\xB8\xBF\xA2\xBA\xB4\xB3\x90\x83\x9A\xFD"},
      {1253, "Greek", "\xA2\xB8\xB9\xBA\xBC\xBE\xBF\xC0\xDC\xF2\xE0\xFE", "\xA1\xB4\xB7\xAB",
       "\xA2\xB8\xB9\xBA\xBC\xBE\xBF\xC1\xD3\xD9\xDA", "\xDC\xDD\xDE\xDF\xFC\xFD\xFE\xE1\xF3\xF9\xFA"},
      {1254, "Turkish", "\xD0\xDD\xDE\xF0\xFD\xFE", "\xA7\xAB",
       "\xD0\xDD\xDE\xC7\x8A\x49", "\xF0\x69\xFE\xE7\x9A\x69"},
      {1257, "Baltic", "\xC0\xE0\xD0\xF0\xDE\xFE", "\x8D\x9D\x8F",
       "\xC0\xC8\xD0\xDE\xA8\xAA", "\xE0\xE8\xF0\xFE\xB8\xBA"},
      {1258, "Vietnamese", "\xC3\xCC\xD2\xDE\xEC\xF2\xF5\xFD\xD0\xF0", "\x96\xAB",
       "\xC3\xD0\xD5\xDD\xC2", "\xE3\xF0\xF5\xFD\xE2"},
  };
  for (const Case& c : cases) {
    const WordRules rules = WordRules::ForCodePage(c.codePage);
    EXPECT_FALSE(rules.Utf8());
    for (unsigned char b : c.words) {
      EXPECT_EQ(rules.ClassOf(b), WordByte::kWord) << c.what << " byte " << int(b);
    }
    for (unsigned char b : c.separators) {
      EXPECT_EQ(rules.ClassOf(b), WordByte::kSeparator) << c.what << " byte " << int(b);
    }
    ASSERT_EQ(c.capitals.size(), c.smalls.size()) << c.what;
    for (size_t i = 0; i < c.capitals.size(); ++i) {
      const unsigned char capital = static_cast<unsigned char>(c.capitals[i]);
      const unsigned char small = static_cast<unsigned char>(c.smalls[i]);
      EXPECT_EQ(rules.FoldByte(capital), small) << c.what << " byte " << int(capital);
      EXPECT_EQ(rules.FoldByte(small), small) << c.what << " byte " << int(small);
    }
  }
}

TEST(WordRulesTest, Utf8JoinsEveryByteFromTheTopAndFoldsWholeCharacters) {
  const WordRules rules = WordRules::ForCodePage(65001);
  EXPECT_TRUE(rules.Utf8());
  for (unsigned c = 0x80; c < 0x100; ++c) {
    EXPECT_EQ(rules.ClassOf(static_cast<uint8_t>(c)), WordByte::kWord) << c;
  }
  struct Case {
    const char* word;
    const char* folded;
  } cases[] = {
      {"\xC5\xA0IBENIK \xC5\x92UVRES", "\xC5\xA1ibenik \xC5\x93uvres"},      // Latin
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},
      {"\xD0\xA7\xD0\x90\xD0\x99 \xD0\xAF \xD0\x81", "\xD1\x87\xD0\xB0\xD0\xB9 \xD1\x8F \xD1\x91"},
      {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x8A\xCE\x91 \xCE\x86", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1 \xCE\xAC"},
      {"\xE1\xBA\xBE", "\xE1\xBA\xBF"},                                          // Vietnamese
      // Capital I with dot lowers to one byte: it stays, so that a word keeps its length.
      {"\xC4\xB0", "\xC4\xB0"},
      // Bytes that begin no valid character are left as they are.
      {"\xD0 \xC0\x80 \xED\xA0\x80 \xA0", "\xD0 \xC0\x80 \xED\xA0\x80 \xA0"},
  };
  WordRulesScope scope(65001);
  for (const Case& c : cases) {
    FoldedBytes bytes(c.word);
    std::string folded;
    for (unsigned char b; (b = bytes.Next()) != 0;) folded += static_cast<char>(b);
    EXPECT_EQ(folded, c.folded) << c.word;
    EXPECT_EQ(Dictionary::SameWord(c.word, c.folded), 0) << c.word;
    EXPECT_TRUE(Dictionary::SameText(c.word, c.folded, strlen(c.word))) << c.word;
    EXPECT_EQ(Dictionary::Hash(c.word), Dictionary::Hash(c.folded)) << c.word;
    EXPECT_EQ(WordIndex::FoldedHash(c.word), WordIndex::FoldedHash(c.folded)) << c.word;
  }
  // Letters that share their first byte are still told apart.
  EXPECT_NE(Dictionary::SameWord("\xD0\xA0", "\xD0\xB0"), 0);
  EXPECT_FALSE(Dictionary::SameText("\xD0\xA0", "\xD0\xB0", 2));
}

TEST(WordRulesTest, CharactersJoinByTheirKind) {
  struct Case {
    uint32_t c;
    bool joins;
  } cases[] = {
      {0x00E9, true},  {0x0416, true},  {0x03C2, true},  {0x0301, true},   // letters, a mark
      {0x20AC, true},  {0x00B2, true},  {0x00BD, true},  {0x0661, true},   // currency, numbers
      {0x201C, false}, {0x00AB, false}, {0x2014, false}, {0x2116, false},  // punctuation, symbols
      {0x00A0, false}, {0x3000, false}, {0x00AD, false}, {0x0085, false},  // spaces, format, control
      {0x1F600, false}, {0xFFFD, false}, {0x4E2D, true},
  };
  for (const Case& c : cases) EXPECT_EQ(WordRules::CharacterJoins(c.c), c.joins) << c.c;
}

TEST(WordRulesTest, SignaturesTellRulesApart) {
  const uint32_t pages[] = {1250, 1251, 1252, 1253, 1254, 65001};
  for (uint32_t a : pages) {
    EXPECT_EQ(WordRules::ForCodePage(a).Signature(), WordRules::ForCodePage(a).Signature()) << a;
    for (uint32_t b : pages) {
      if (a != b) {
        EXPECT_NE(WordRules::ForCodePage(a).Signature(), WordRules::ForCodePage(b).Signature())
            << a << " " << b;
      }
    }
  }
}

}  // namespace
}  // namespace quorbix
