#include "engine/store/posting_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace quorbix {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::ScopedIndexFolder;
using testing::WriteFileBytes;

WordEntry NewWord() { return WordEntry{0, 0, kEndOfChain}; }

// The file numbers along entry's chain, newest first; stops at a link that resolves to
// nothing or after limit steps.
std::vector<uint16_t> Chain(const PostingStore& store, const WordEntry& entry, size_t limit = 100) {
  std::vector<uint16_t> files;
  for (uint32_t index = entry.firstPosting; index != kEndOfChain && files.size() < limit;) {
    const Posting* posting = store.GetPosting(index);
    if (posting == nullptr) break;
    files.push_back(posting->fileNo);
    index = posting->next;
  }
  return files;
}

TEST(PostingStoreTest, ChainsRunNewestFirst) {
  PostingStore store;
  WordEntry word = NewWord();
  WordEntry other = NewWord();
  Posting* a = store.AddPosting(10, &word, 1);
  ASSERT_NE(store.AddPosting(10, &other, 5), nullptr);
  Posting* b = store.AddPosting(11, &word, 2);
  Posting* c = store.AddPosting(12, &word, 3);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(word.firstPosting, 3u);
  EXPECT_EQ(store.GetPosting(3), c);
  EXPECT_EQ(Chain(store, word), (std::vector<uint16_t>{12, 11, 10}));
  EXPECT_EQ(Chain(store, other), (std::vector<uint16_t>{10}));
  EXPECT_EQ(a->next, kEndOfChain);
  EXPECT_EQ(c->hitCount, 3);
  EXPECT_EQ(c->reserved, 0u);
}

TEST(PostingStoreTest, BlocksHoldTenThousand) {
  PostingStore store;
  EXPECT_EQ(store.GetPosting(0), nullptr);
  WordEntry word = NewWord();
  for (uint32_t i = 0; i < kPostingsPerBlock; ++i) {
    ASSERT_NE(store.AddPosting(static_cast<uint16_t>(i), &word, 1), nullptr);
  }
  EXPECT_EQ(word.firstPosting, 9999u);
  EXPECT_EQ(store.BlockCount(), 1u);
  Posting* next = store.AddPosting(7, &word, 1);
  EXPECT_EQ(word.firstPosting, 10000u);
  EXPECT_EQ(store.BlockCount(), 2u);
  EXPECT_EQ(store.GetPosting(10000), next);
  EXPECT_EQ(next->next, 9999u);
  for (uint32_t index : {20000u, 0xFFFFFFFEu, kEndOfChain}) {
    EXPECT_EQ(store.GetPosting(index), nullptr) << index;
  }
}

TEST(PostingStoreTest, HitCountsKeepTheirLow16Bits) {
  ScopedIndexFolder dir;
  struct Case {
    uint32_t hits;
    uint16_t stored;
  } cases[] = {{0, 0}, {1, 1}, {65535, 65535}, {65536, 0}, {70000, 4464}};
  std::vector<WordEntry> words(sizeof(cases) / sizeof(cases[0]), NewWord());
  {
    PostingStore store;
    for (size_t i = 0; i < words.size(); ++i) {
      ASSERT_NE(store.AddPosting(1, &words[i], static_cast<uint16_t>(cases[i].hits)), nullptr);
    }
    ASSERT_EQ(store.Save(Env::Default(), dir.Location()), S_OK);
  }
  PostingStore loaded;
  ASSERT_EQ(loaded.Load(Env::Default(), dir.Location()), S_OK);
  for (size_t i = 0; i < words.size(); ++i) {
    const Posting* posting = loaded.GetPosting(words[i].firstPosting);
    ASSERT_NE(posting, nullptr);
    EXPECT_EQ(posting->hitCount, cases[i].stored) << cases[i].hits;
  }
}

TEST(PostingStoreTest, AfterLoadingNewPostingsStartTheTrailingBlock) {
  ScopedIndexFolder dir;
  WordEntry word = NewWord();
  {
    PostingStore store;
    for (uint16_t file = 0; file < 7; ++file) ASSERT_NE(store.AddPosting(file, &word, 1), nullptr);
    ASSERT_EQ(store.Save(Env::Default(), dir.Location()), S_OK);
  }
  EXPECT_EQ(ReadFileBytes(dir.File("WordMap.bin")).size(), sizeof(PostingBlock));
  ASSERT_TRUE(FileExists(dir.File("WordPos.bin")));
  EXPECT_EQ(ReadFileBytes(dir.File("WordPos.bin")).size(), 0u);  // never filled

  PostingStore loaded;
  ASSERT_EQ(loaded.Load(Env::Default(), dir.Location()), S_OK);
  EXPECT_EQ(Chain(loaded, word), (std::vector<uint16_t>{6, 5, 4, 3, 2, 1, 0}));
  ASSERT_NE(loaded.AddPosting(7, &word, 1), nullptr);
  EXPECT_EQ(word.firstPosting, 10000u);
  EXPECT_EQ(Chain(loaded, word).size(), 8u);
  ASSERT_EQ(loaded.Save(Env::Default(), dir.Location()), S_OK);
  std::string map = ReadFileBytes(dir.File("WordMap.bin"));
  ASSERT_EQ(map.size(), 2 * sizeof(PostingBlock));
  uint32_t counts[2];
  memcpy(&counts[0], map.data(), 4);
  memcpy(&counts[1], map.data() + sizeof(PostingBlock), 4);
  EXPECT_EQ(counts[0], 7u);
  EXPECT_EQ(counts[1], 1u);
}

TEST(PostingStoreTest, PositionFileIsLoadedAndSavedAsIs) {
  ScopedIndexFolder dir;
  PostingStore store;
  EXPECT_EQ(store.Load(Env::Default(), dir.Location()), S_FALSE);  // neither file
  EXPECT_EQ(store.BlockCount(), 1u);

  PositionBlock* positions = new PositionBlock();
  positions->count = 3;
  positions->slots[0] = 0xDEADBEEF;
  std::string image(reinterpret_cast<const char*>(positions), sizeof(*positions));
  delete positions;
  ASSERT_TRUE(WriteFileBytes(dir.File("WordPos.bin"), image));
  // No WordMap.bin: the store is partial.
  EXPECT_EQ(store.Load(Env::Default(), dir.Location()), S_FALSE);
  EXPECT_EQ(store.Save(Env::Default(), dir.Location()), S_OK);
  EXPECT_EQ(ReadFileBytes(dir.File("WordPos.bin")), image);
  EXPECT_EQ(ReadFileBytes(dir.File("WordMap.bin")).size(), 0u);
  EXPECT_EQ(store.Load(Env::Default(), dir.Location()), S_OK);  // both files, one of them empty
}

TEST(PostingStoreTest, DamagedFilesLoadSafely) {
  ScopedIndexFolder dir;
  // One garbage block (count far beyond capacity) and a partial one.
  ASSERT_TRUE(
      WriteFileBytes(dir.File("WordMap.bin"), std::string(sizeof(PostingBlock) + 500, '\xEE')));
  PostingStore store;
  EXPECT_EQ(store.Load(Env::Default(), dir.Location()), S_FALSE);
  EXPECT_EQ(store.BlockCount(), 2u);
  // The garbage links either resolve inside the blocks or to nothing.
  const Posting* garbage = store.GetPosting(kPostingsPerBlock - 1);
  ASSERT_NE(garbage, nullptr);
  EXPECT_EQ(store.GetPosting(garbage->next), nullptr);
  WordEntry word = NewWord();
  ASSERT_NE(store.AddPosting(3, &word, 1), nullptr);
  EXPECT_EQ(word.firstPosting, kPostingsPerBlock);
  ASSERT_EQ(store.Save(Env::Default(), dir.Location()), S_OK);
  EXPECT_EQ(ReadFileBytes(dir.File("WordMap.bin")).size(), 2 * sizeof(PostingBlock));

  ASSERT_TRUE(WriteFileBytes(dir.File("WordMap.bin"), std::string(11, '\x01')));
  EXPECT_EQ(store.Load(Env::Default(), dir.Location()), S_OK);
  EXPECT_EQ(store.BlockCount(), 1u);  // only the empty trailing block
  ASSERT_NE(store.AddPosting(4, &word, 1), nullptr);
  EXPECT_EQ(word.firstPosting, 0u);
}

}  // namespace
}  // namespace quorbix
