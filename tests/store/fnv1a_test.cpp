#include "engine/store/fnv1a.h"

#include <gtest/gtest.h>

#include "tests/support/word_rules_scope.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/store/dictionary.h"
#include "engine/store/word_index.h"

namespace quorbix {
namespace {

unsigned char Unfolded(unsigned char c) { return c; }

TEST(Fnv1aTest, PublishedValues) {
  struct Case {
    const char* text;
    uint32_t hash32;
    uint64_t hash64;
  } cases[] = {
      {"", 0x811c9dc5u, 0xcbf29ce484222325ull},
      {"a", 0xe40c292cu, 0xaf63dc4c8601ec8cull},
      {"foobar", 0xbf9cf968u, 0x85944171f73967e8ull},
  };
  for (const Case& c : cases) {
    size_t hashed = 99;
    EXPECT_EQ(Fnv1a<uint32_t>::Of(c.text, SIZE_MAX, Unfolded, &hashed), c.hash32) << c.text;
    EXPECT_EQ(hashed, strlen(c.text));
    EXPECT_EQ(Fnv1a<uint64_t>::Of(c.text, SIZE_MAX, Unfolded, &hashed), c.hash64) << c.text;
  }
  // A limit ends the text early: "foobar" cut to "foo".
  size_t hashed = 0;
  EXPECT_EQ(Fnv1a<uint32_t>::Of("foobar", 3, Unfolded, &hashed),
            Fnv1a<uint32_t>::Of("foo", SIZE_MAX, Unfolded, &hashed));
  EXPECT_EQ(hashed, 3u);
}

// The word hash as the dictionary's look-up table has always taken it: FNV-1a over the
// first 32 folded bytes, then the length mixed in.
uint32_t PlainFoldedHash(const char* word) {
  size_t length = strlen(word);
  size_t hashed = length < 32 ? length : 32;
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < hashed; ++i) {
    hash = (hash ^ Dictionary::FoldChar(static_cast<unsigned char>(word[i]))) * 16777619u;
  }
  return (hash ^ static_cast<uint32_t>(length)) * 16777619u;
}

TEST(Fnv1aTest, WordHashIsThePlainOne) {
  testing::WordRulesScope rules(1252);  // where the folding goes by byte
  const std::string words[] = {"",
                               "a",
                               "Word",
                               "WORD",
                               "\xC4pfel",
                               "\xE4PFEL",
                               "\x9F\xD7\xDE\xFF",
                               std::string(31, 'x'),
                               std::string(32, 'X'),
                               std::string(33, 'x'),
                               std::string(32, 'q') + "tail",
                               std::string(32, 'q') + "TAIL!",
                               std::string(5000, 'Z')};
  for (const std::string& word : words) {
    EXPECT_EQ(WordIndex::FoldedHash(word.c_str()), PlainFoldedHash(word.c_str())) << word;
    size_t length = 0;
    EXPECT_EQ(WordIndex::FoldedHash(word.c_str(), &length), PlainFoldedHash(word.c_str()))
        << word;
    EXPECT_EQ(length, word.size());
  }
  // Spellings of one word hash alike; words that differ past the hashed bytes differ in
  // length here, and so in hash.
  const std::string upper = "\xC4pfel", lower = "\xE4PFEL";
  EXPECT_EQ(WordIndex::FoldedHash(upper.c_str()), WordIndex::FoldedHash(lower.c_str()));
  EXPECT_NE(WordIndex::FoldedHash((std::string(32, 'q') + "tail").c_str()),
            WordIndex::FoldedHash((std::string(32, 'q') + "tail!").c_str()));
}

}  // namespace
}  // namespace quorbix
