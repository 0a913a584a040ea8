#include "engine/store/dictionary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/test_env.h"
#include "tests/support/word_rules_scope.h"

namespace quorbix {
namespace {

using testing::ReadFileBytes;
using testing::ScopedIndexFolder;

WordEntry* Add(Dictionary* dict, const std::string& word) {
  return dict->FindWord(word.c_str(), Dictionary::Hash(word.c_str()), true);
}

WordEntry* Find(const Dictionary& dict, const std::string& word) {
  return const_cast<Dictionary&>(dict).FindWord(word.c_str(), Dictionary::Hash(word.c_str()),
                                                false);
}

// Words are spelt in Windows-1252 here, whatever the machine's code page.
class DictionaryTest : public ::testing::Test {
 protected:
  testing::WordRulesScope rules_{1252};
};

TEST_F(DictionaryTest, FoldCharTable) {
  for (int c = 0; c < 256; ++c) {
    int expected = c;
    if (c >= 'A' && c <= 'Z') expected = c + 0x20;
    if ((c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE)) expected = c + 0x20;
    if (c == 0x8A || c == 0x8C || c == 0x8E) expected = c + 0x10;  // S, OE, Z with caron
    if (c == 0x9F) expected = 0xFF;
    EXPECT_EQ(Dictionary::FoldChar(static_cast<unsigned char>(c)), expected) << c;
  }
}

TEST_F(DictionaryTest, HashExamples) {
  struct Case {
    const char* word;
    uint32_t bucket;
  } cases[] = {{"a", 97},     {"ab", 486},   {"Word", 732}, {"word", 732},
               {"\xE4", 996}, {"\xC4", 996}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(Dictionary::Hash(c.word), c.bucket) << c.word;
  EXPECT_EQ(Dictionary::Hash("nations"), Dictionary::Hash("stations"));
}

TEST_F(DictionaryTest, SameWordUnderFolding) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"Word", "WORD", 0}, {"word", "Word", 0}, {"\xC4", "\xE4", 0},  {"\xD1", "\xF1", 0},
      {"\x9F", "\xFF", 0}, {"\xE8", "\xE7", 1}, {"\x8A", "\x9A", 0}, {"ab", "a", 1},
      {"a", "ab", -1},     {"", "", 0},         {"b", "a", 1},
  };
  for (const Case& c : cases) {
    int result = Dictionary::SameWord(c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b;
    // SameText is SameWord's equality for texts of one length.
    if (strlen(c.a) == strlen(c.b)) {
      EXPECT_EQ(Dictionary::SameText(c.a, c.b, strlen(c.a)), c.sign == 0) << c.a << " / " << c.b;
    }
  }
}

TEST_F(DictionaryTest, SameTextAgreesWithSameWordOnEveryBytePair) {
  int disagreements = 0;
  for (int x = 1; x < 256; ++x) {
    for (int y = 1; y < 256; ++y) {
      const char a[] = {'w', static_cast<char>(x), 0};
      const char b[] = {'W', static_cast<char>(y), 0};
      if (Dictionary::SameText(a, b, 2) != (Dictionary::SameWord(a, b) == 0)) {
        ADD_FAILURE() << x << " / " << y;
        if (++disagreements == 10) return;
      }
    }
  }
}

TEST_F(DictionaryTest, OneEntryPerFoldedWordKeepingTheFirstSpelling) {
  Dictionary dict;
  WordEntry* first = Add(&dict, "Word");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->occurrences, 0u);
  EXPECT_EQ(first->firstPosting, kEndOfChain);
  EXPECT_EQ(Add(&dict, "WORD"), first);
  EXPECT_EQ(Find(dict, "word"), first);
  EXPECT_STREQ(dict.WordText(first->textRef), "Word");

  WordEntry* nations = Add(&dict, "nations");
  WordEntry* stations = Add(&dict, "stations");
  ASSERT_NE(nations, stations);
  const std::vector<WordEntry*>& bucket = dict.Bucket(Dictionary::Hash("nations"));
  ASSERT_EQ(bucket.size(), 2u);
  EXPECT_EQ(bucket[0], nations);
  EXPECT_EQ(bucket[1], stations);
  EXPECT_EQ(Find(dict, "missing"), nullptr);
}

TEST_F(DictionaryTest, EntryBlocksHoldTenThousand) {
  Dictionary dict;
  WordEntry* last = nullptr;
  for (int i = 0; i <= 10000; ++i) last = Add(&dict, "w" + std::to_string(i));
  EXPECT_EQ(dict.EntryBlockCount(), 2u);
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(dict.WordText(last->textRef), "w10000");
  EXPECT_EQ(last->firstPosting, kEndOfChain);
  EXPECT_EQ(Find(dict, "w9999"), Find(dict, "W9999"));
}

TEST_F(DictionaryTest, TextBlocksAreFilledFirstFit) {
  Dictionary dict;
  std::string longest(Dictionary::kMaxWordLength, 'a');
  WordEntry* big = Add(&dict, longest);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->textRef, 0u);  // fits an empty block exactly
  EXPECT_EQ(Add(&dict, std::string(Dictionary::kMaxWordLength + 1, 'b')), nullptr);
  EXPECT_EQ(dict.EntryBlockCount(), 1u);

  Dictionary second;
  WordEntry* half = Add(&second, std::string(60000, 'h'));
  WordEntry* other = Add(&second, std::string(50000, 'o'));  // no room left in block 0
  WordEntry* small = Add(&second, "short");                  // still fits block 0
  ASSERT_TRUE(half && other && small);
  EXPECT_EQ(half->textRef, 0u);
  EXPECT_EQ(other->textRef, kTextBlockBytes);
  EXPECT_EQ(small->textRef, 60001u);
  EXPECT_EQ(second.TextBlockCount(), 2u);
  EXPECT_STREQ(second.WordText(small->textRef), "short");
  EXPECT_EQ(second.WordText(3 * kTextBlockBytes), nullptr);
}

TEST_F(DictionaryTest, SaveAndLoadRoundTrip) {
  ScopedIndexFolder dir;
  Dictionary dict;
  std::vector<std::string> words = {"Alpha", "beta", "nations", "stations", "\xE4rger", "42"};
  for (int i = 0; i < 10050; ++i) words.push_back("x" + std::to_string(i));
  words.push_back(std::string(99000, 'L'));  // pushes later long words into block 1
  for (size_t i = 0; i < words.size(); ++i) {
    WordEntry* entry = Add(&dict, words[i]);
    ASSERT_NE(entry, nullptr);
    entry->occurrences = static_cast<uint32_t>(i);
    entry->firstPosting = static_cast<uint32_t>(i * 3);
  }
  EXPECT_EQ(dict.Save(Env::Default(), dir.Location()), S_OK);
  std::string roots = ReadFileBytes(dir.File("DictRoot.bin"));
  std::string texts = ReadFileBytes(dir.File("DictWords.bin"));
  EXPECT_EQ(roots.size(), 2 * sizeof(WordEntryBlock));
  EXPECT_EQ(texts.size(), 2 * sizeof(TextBlock));

  Dictionary loaded;
  EXPECT_EQ(loaded.Load(Env::Default(), dir.Location()), S_OK);
  for (uint32_t b = 0; b < Dictionary::kBucketCount; ++b) {
    const std::vector<WordEntry*>& before = dict.Bucket(b);
    const std::vector<WordEntry*>& after = loaded.Bucket(b);
    ASSERT_EQ(before.size(), after.size()) << b;
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(memcmp(before[i], after[i], sizeof(WordEntry)), 0);
      EXPECT_STREQ(dict.WordText(before[i]->textRef), loaded.WordText(after[i]->textRef));
    }
  }
  EXPECT_EQ(loaded.Save(Env::Default(), dir.Location()), S_OK);
  EXPECT_EQ(ReadFileBytes(dir.File("DictRoot.bin")), roots);
  EXPECT_EQ(ReadFileBytes(dir.File("DictWords.bin")), texts);

  // New entries and texts go to the empty trailing blocks.
  WordEntry* fresh = Add(&loaded, std::string(50000, 'n'));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(loaded.EntryBlockCount(), 3u);
  EXPECT_EQ(fresh->textRef, 2 * kTextBlockBytes);
}

TEST_F(DictionaryTest, MissingOrDamagedFilesLoadSafely) {
  ScopedIndexFolder dir;
  Dictionary dict;
  EXPECT_EQ(dict.Load(Env::Default(), dir.Location()), S_FALSE);
  EXPECT_EQ(Find(dict, "alpha"), nullptr);
  EXPECT_EQ(dict.EntryBlockCount(), 1u);  // the trailing empty block

  // Entries without their texts, and a count beyond the block's capacity.
  WordEntryBlock* block = new WordEntryBlock();
  block->count = 0xFFFFFFFF;
  for (uint32_t i = 0; i < kWordEntriesPerBlock; ++i) block->entries[i] = {i * 7, 1, 0};
  ASSERT_TRUE(testing::WriteFileBytes(
      dir.File("DictRoot.bin"), std::string(reinterpret_cast<const char*>(block), sizeof(*block))));
  std::string garbage(sizeof(TextBlock) + 17, '\xAB');
  ASSERT_TRUE(testing::WriteFileBytes(dir.File("DictWords.bin"), garbage));
  delete block;
  EXPECT_EQ(dict.Load(Env::Default(), dir.Location()), S_OK);
  EXPECT_EQ(Find(dict, "anything"), nullptr);
  ASSERT_NE(Add(&dict, "fresh"), nullptr);
  EXPECT_NE(Find(dict, "FRESH"), nullptr);
}

// A stored text is a word only when it is a stored word of its own: it starts at the
// start of its block or after another word's end, ends within the block's bytes in use,
// and no other entry holds it. Each word then owns its bytes, and proposals over a
// damaged file cost no more than over a whole one: text blocks of 0xFF bytes once made
// every entry a word of up to 100,000 bytes, and the empty prefix's list took minutes.
TEST_F(DictionaryTest, TextsThatAreNoStoredWordOfTheirOwnAreNoWords) {
  ScopedIndexFolder dir;
  constexpr int kWords = 3000;
  {
    Dictionary dict;
    for (int i = 0; i < kWords; ++i) ASSERT_NE(Add(&dict, "word" + std::to_string(i)), nullptr);
    ASSERT_EQ(dict.Save(Env::Default(), dir.Location()), S_OK);
  }
  const std::string entries = ReadFileBytes(dir.File("DictRoot.bin"));
  const std::string texts = ReadFileBytes(dir.File("DictWords.bin"));
  ASSERT_EQ(texts.size(), sizeof(TextBlock));
  auto textRef = [](const std::string& file, int entry) {
    uint32_t ref;
    memcpy(&ref, file.data() + 4 + 12 * entry, sizeof(ref));
    return ref;
  };
  auto withTextRef = [&](std::string file, int entry, uint32_t ref) {
    memcpy(&file[4 + 12 * entry], &ref, sizeof(ref));
    return file;
  };
  std::string lastWordCut = texts;
  lastWordCut[4 + textRef(entries, kWords - 1) + strlen("word2999")] = 'x';
  struct Case {
    const char* what;
    std::string entries;
    std::string texts;
    std::vector<std::string> lost;  // words of the saved dictionary that are no words now
    int proposals;
  };
  const Case cases[] = {
      {"text block of 0xFF bytes", entries, std::string(texts.size(), '\xFF'), {"word0"}, 0},
      {"entry inside another word",
       withTextRef(entries, 20, textRef(entries, 20) + 1),
       texts,
       {"word20", "ord20"},
       kWords - 1},
      {"entry sharing another's text",
       withTextRef(entries, 10, textRef(entries, 9)),
       texts,
       {"word10"},
       kWords - 1},
      {"last word running past the bytes in use", entries, lastWordCut, {"word2999"}, kWords - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(testing::WriteFileBytes(dir.File("DictRoot.bin"), c.entries));
    ASSERT_TRUE(testing::WriteFileBytes(dir.File("DictWords.bin"), c.texts));
    Dictionary loaded;
    EXPECT_EQ(loaded.Load(Env::Default(), dir.Location()), S_OK);
    for (const std::string& word : c.lost) EXPECT_EQ(Find(loaded, word), nullptr) << word;
    ASSERT_EQ(loaded.GenerateProposals(""), c.proposals);
    if (c.proposals == 0) continue;
    EXPECT_NE(Find(loaded, "word9"), nullptr);
    EXPECT_NE(Find(loaded, "word2998"), nullptr);
    for (int i = 0; i < c.proposals; ++i) {
      ASSERT_LT(strlen(loaded.GetProposal(i)), 9u) << i;
      if (i > 0) {
        EXPECT_LT(strcmp(loaded.GetProposal(i - 1), loaded.GetProposal(i)), 0) << i;
      }
    }
  }
}

}  // namespace
}  // namespace quorbix
