#include "engine/core/index_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "tests/support/test_env.h"
#include "tests/support/word_rules_scope.h"

// Lets a test make one of the next nothrow allocations fail; every other allocation, and
// every one while no failure is armed, is served as usual.
namespace {
int nothrowAllocationsBeforeFailure = -1;  // -1: none armed

bool NothrowAllocationFails() {
  if (nothrowAllocationsBeforeFailure < 0) return false;
  return nothrowAllocationsBeforeFailure-- == 0;
}
}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (NothrowAllocationFails()) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (NothrowAllocationFails()) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}

namespace quorbix {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::ScopedIndexFolder;

const char* const kIndexFiles[] = {"DictRoot.bin",  "DictWords.bin", "FileMap.bin",
                                   "FileNames.bin", "WordMap.bin",   "WordPos.bin"};

// Fails the nothrow allocation that follows `skip` successful ones, within its scope.
class ScopedAllocationFailure {
 public:
  explicit ScopedAllocationFailure(int skip) { nothrowAllocationsBeforeFailure = skip; }
  ~ScopedAllocationFailure() { nothrowAllocationsBeforeFailure = -1; }
};

WordEntry* AddWord(IndexEngine* engine, const std::string& word) {
  return engine->GetDictionary()->FindWord(word.c_str(), Dictionary::Hash(word.c_str()), true);
}

WordEntry* FindWord(const IndexEngine& engine, const std::string& word) {
  return engine.GetDictionary()->FindWord(word.c_str(), Dictionary::Hash(word.c_str()), false);
}

// Fills the stores as a build would: files, words and one posting per word and file.
void FillStores(IndexEngine* engine, uint32_t fileCount) {
  for (uint32_t n = 0; n < fileCount; ++n) {
    std::string path = "C:\\data\\doc" + std::to_string(n) + ".txt";
    FileEntry* entry = nullptr;
    ASSERT_EQ(engine->GetFileTable()->AddFile(path.c_str(), &entry, nullptr), S_OK);
    entry->wordCount = n % 3 + 1;
    strcpy(entry->excerpt, ("word" + std::to_string(n) + " ").c_str());
    for (uint32_t w = 0; w <= n % 3; ++w) {
      WordEntry* word = AddWord(engine, "word" + std::to_string(w * 7 + n % 5));
      ASSERT_NE(word, nullptr);
      word->occurrences += n + 1;
      ASSERT_NE(engine->GetPostingStore()->AddPosting(static_cast<uint16_t>(n), word,
                                                      static_cast<uint16_t>(n + w + 1)),
                nullptr);
    }
  }
}

// (file number, hits) along the chain of word.
std::vector<std::pair<uint16_t, uint16_t>> Chain(const IndexEngine& engine, const WordEntry& word) {
  std::vector<std::pair<uint16_t, uint16_t>> chain;
  for (uint32_t index = word.firstPosting; index != kEndOfChain;) {
    const Posting* posting = engine.GetPostingStore()->GetPosting(index);
    if (posting == nullptr || chain.size() > 100000) {
      ADD_FAILURE() << "broken chain at " << index;
      break;
    }
    chain.emplace_back(posting->fileNo, posting->hitCount);
    index = posting->next;
  }
  return chain;
}

std::vector<std::string> Paths(const IndexEngine& engine) {
  std::vector<std::string> paths;
  for (const auto& path : engine.IndexPaths()) paths.emplace_back(path.get());
  return paths;
}

TEST(IndexEngineTest, BeforeInit) {
  ScopedIndexFolder dir;
  IndexEngine engine(Env::Default(), nullptr);
  EXPECT_FALSE(engine.Initialized());
  EXPECT_EQ(engine.DocumentsIndexed(), -1);
  EXPECT_EQ(engine.GetDictionary(), nullptr);
  EXPECT_EQ(engine.GetFileTable(), nullptr);
  EXPECT_EQ(engine.GetPostingStore(), nullptr);
  EXPECT_STREQ(engine.WrongWord(), "");
  EXPECT_EQ(engine.Commit(), E_ENGINE_NOT_INITIALIZED);
  for (const char* file : kIndexFiles) EXPECT_FALSE(FileExists(dir.File(file))) << file;
}

TEST(IndexEngineTest, InitReplacesTheStores) {
  ScopedIndexFolder dir;
  IndexEngine engine(Env::Default(), nullptr);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(engine.Init(dir.Location(), false), S_OK);
    EXPECT_TRUE(engine.Initialized());
    ASSERT_NE(engine.GetDictionary(), nullptr);
    ASSERT_NE(engine.GetFileTable(), nullptr);
    ASSERT_NE(engine.GetPostingStore(), nullptr);
    EXPECT_EQ(engine.GetFileTable()->Count(), 0) << round;
    EXPECT_EQ(FindWord(engine, "word0"), nullptr) << round;
    EXPECT_EQ(engine.GetPostingStore()->GetPosting(0), nullptr) << round;
    EXPECT_EQ(engine.QueryWordCount(), 0u);
    EXPECT_TRUE(engine.Results().empty());
    FillStores(&engine, 4);
  }
  for (const char* file : kIndexFiles) EXPECT_FALSE(FileExists(dir.File(file))) << file;
}

TEST(IndexEngineTest, InitLoadReportsAMissingPositionFile) {
  struct Case {
    const char* removed;  // null: all six files present; "*": none present
    HRESULT result;
    uint16_t count;
  } cases[] = {{nullptr, S_OK, 5}, {"WordPos.bin", S_FALSE, 5}, {"*", S_FALSE, 0}};
  for (const Case& c : cases) {
    ScopedIndexFolder dir;
    {
      IndexEngine writer(Env::Default(), nullptr);
      ASSERT_EQ(writer.Init(dir.Location(), false), S_OK);
      FillStores(&writer, 5);
      ASSERT_EQ(writer.Commit(), S_OK);
    }
    for (const char* file : kIndexFiles) {
      if (c.removed != nullptr && (strcmp(c.removed, "*") == 0 || strcmp(c.removed, file) == 0)) {
        ASSERT_EQ(std::remove(dir.File(file).c_str()), 0) << file;
      }
    }
    IndexEngine engine(Env::Default(), nullptr);
    EXPECT_EQ(engine.Init(dir.Location(), true), c.result) << (c.removed ? c.removed : "none");
    EXPECT_TRUE(engine.Initialized());
    EXPECT_EQ(engine.GetFileTable()->Count(), c.count);
    EXPECT_EQ(FindWord(engine, "word0") != nullptr, c.count != 0);
  }
}

TEST(IndexEngineTest, AnIndexOfOtherWordRulesCountsAsNone) {
  struct Case {
    const char* what;
    uint32_t builtUnder;  // the code page of the rules the index was saved with
    std::string record;   // replaces WordRules.bin when not empty; "-" removes it
    const char* because;  // what the refusal names; null when the index is read
  } cases[] = {
      {"the same rules", 1252, "", nullptr},
      {"an index from before the record", 1252, "-", "earlier version"},
      {"another code page", 1251, "", "code page 1251 for text, and it now uses code page 1252"},
      {"UTF-8", 65001, "", "UTF-8 (65001)"},
      {"a damaged record", 1252, "QSWR", "earlier version"},
  };
  for (const Case& c : cases) {
    ScopedIndexFolder dir;
    {
      testing::WordRulesScope rules(c.builtUnder);
      IndexEngine writer(Env::Default(), nullptr);
      ASSERT_EQ(writer.Init(dir.Location(), false), S_OK);
      FillStores(&writer, 5);
      ASSERT_EQ(writer.Commit(), S_OK) << c.what;
    }
    ASSERT_TRUE(FileExists(dir.File("WordRules.bin"))) << c.what;
    if (c.record == "-") {
      ASSERT_EQ(std::remove(dir.File("WordRules.bin").c_str()), 0);
    } else if (!c.record.empty()) {
      ASSERT_TRUE(testing::WriteFileBytes(dir.File("WordRules.bin"), c.record));
    }
    testing::WordRulesScope rules(1252);
    IndexEngine engine(Env::Default(), nullptr);
    EXPECT_EQ(engine.Init(dir.Location(), true), c.because ? S_FALSE : S_OK) << c.what;
    EXPECT_EQ(engine.GetFileTable()->Count(), c.because ? 0 : 5) << c.what;
    EXPECT_EQ(FindWord(engine, "word0") == nullptr, c.because != nullptr) << c.what;
    if (c.because) {
      EXPECT_NE(engine.IndexRefusal().find(c.because), std::string::npos)
          << c.what << ": " << engine.IndexRefusal();
      // A new build under today's rules is read again.
      FillStores(&engine, 2);
      ASSERT_EQ(engine.Commit(), S_OK);
      IndexEngine again(Env::Default(), nullptr);
      EXPECT_EQ(again.Init(dir.Location(), true), S_OK) << c.what;
      EXPECT_EQ(again.GetFileTable()->Count(), 2) << c.what;
      EXPECT_EQ(again.IndexRefusal(), "") << c.what;
    } else {
      EXPECT_EQ(engine.IndexRefusal(), "") << c.what;
    }
  }
}

TEST(IndexEngineTest, CommitAndLoadRoundTrip) {
  ScopedIndexFolder dir;
  const uint32_t kFiles = 1200;  // more than two map blocks
  IndexEngine engine(Env::Default(), nullptr);
  ASSERT_EQ(engine.Init(dir.Location(), false), S_OK);
  FillStores(&engine, kFiles);
  ASSERT_EQ(engine.Commit(), S_OK);
  std::vector<std::string> saved;
  for (const char* file : kIndexFiles) saved.push_back(ReadFileBytes(dir.File(file)));
  EXPECT_EQ(saved[5], "");  // the position file is never filled

  IndexEngine reloaded(Env::Default(), nullptr);
  ASSERT_EQ(reloaded.Init(dir.Location(), true), S_OK);
  ASSERT_EQ(reloaded.GetFileTable()->Count(), kFiles);
  for (uint32_t n = 0; n < kFiles; ++n) {
    const char* before = nullptr;
    const char* after = nullptr;
    const FileEntry* original = engine.GetFileTable()->GetFile(n, &before);
    const FileEntry* loaded = reloaded.GetFileTable()->GetFile(n, &after);
    ASSERT_TRUE(original && loaded && before && after) << n;
    EXPECT_EQ(memcmp(original, loaded, sizeof(FileEntry)), 0) << n;
    EXPECT_STREQ(before, after);
  }
  size_t words = 0;
  size_t loadedWords = 0;
  for (uint32_t bucket = 0; bucket < Dictionary::kBucketCount; ++bucket) {
    loadedWords += reloaded.GetDictionary()->Bucket(bucket).size();
    for (const WordEntry* word : engine.GetDictionary()->Bucket(bucket)) {
      const char* text = engine.GetDictionary()->WordText(word->textRef);
      const WordEntry* loaded = FindWord(reloaded, text);
      ASSERT_NE(loaded, nullptr) << text;
      EXPECT_EQ(loaded->occurrences, word->occurrences) << text;
      EXPECT_EQ(Chain(reloaded, *loaded), Chain(engine, *word)) << text;
      ++words;
    }
  }
  EXPECT_EQ(loadedWords, words);
  EXPECT_EQ(words, 15u);  // word0..4, word7..11, word14..18
  ASSERT_EQ(reloaded.Commit(), S_OK);
  for (size_t i = 0; i < saved.size(); ++i) {
    EXPECT_TRUE(ReadFileBytes(dir.File(kIndexFiles[i])) == saved[i]) << kIndexFiles[i];
  }
}

TEST(IndexEngineTest, IndexPaths) {
  ScopedIndexFolder dir;
  IndexEngine engine(Env::Default(), nullptr);
  EXPECT_EQ(engine.ResetIndexPath(), S_OK);
  EXPECT_TRUE(engine.IndexPaths().empty());
  std::string longest(kMaxPath - 1, 'p');
  for (const char* path : {"C:\\", "D:\\", "C:\\", longest.c_str()}) {
    EXPECT_EQ(engine.AddIndexPath(path), S_OK) << path;
  }
  std::vector<std::string> expected = {"C:\\", "D:\\", "C:\\", longest};
  EXPECT_EQ(Paths(engine), expected);

  std::string tooLong(kMaxPath, 'p');
  EXPECT_EQ(engine.AddIndexPath(tooLong.c_str()), E_INVALIDARG);
  EXPECT_EQ(engine.AddIndexPath(nullptr), E_INVALIDARG);
  EXPECT_EQ(Paths(engine), expected);

  // The roots outlive store replacement.
  ASSERT_EQ(engine.Init(dir.Location(), false), S_OK);
  ASSERT_EQ(engine.Init(dir.Location(), true), S_FALSE);
  EXPECT_EQ(Paths(engine), expected);

  EXPECT_EQ(engine.ResetIndexPath(), S_OK);
  EXPECT_TRUE(engine.IndexPaths().empty());
  EXPECT_EQ(engine.AddIndexPath("E:\\"), S_OK);
  EXPECT_EQ(Paths(engine), std::vector<std::string>{"E:\\"});
}

TEST(IndexEngineTest, FailedStoreAllocationKeepsTheCoreSound) {
  ScopedIndexFolder dir;
  IndexEngine engine(Env::Default(), nullptr);
  // Each of the three new stores in turn.
  for (int skip = 0; skip < 3; ++skip) {
    ScopedAllocationFailure failure(skip);
    EXPECT_EQ(engine.Init(dir.Location(), false), E_OUTOFMEMORY) << skip;
    EXPECT_FALSE(engine.Initialized());
    EXPECT_EQ(engine.GetDictionary(), nullptr);
    EXPECT_EQ(engine.GetFileTable(), nullptr);
    EXPECT_EQ(engine.GetPostingStore(), nullptr);
  }
  EXPECT_EQ(engine.Commit(), E_ENGINE_NOT_INITIALIZED);

  ASSERT_EQ(engine.Init(dir.Location(), false), S_OK);
  FillStores(&engine, 3);
  Dictionary* dictionary = engine.GetDictionary();
  FileTable* fileTable = engine.GetFileTable();
  PostingStore* postingStore = engine.GetPostingStore();
  for (int skip = 0; skip < 3; ++skip) {
    ScopedAllocationFailure failure(skip);
    EXPECT_EQ(engine.Init(dir.Location(), true), E_OUTOFMEMORY) << skip;
    EXPECT_TRUE(engine.Initialized());
    EXPECT_EQ(engine.GetDictionary(), dictionary);
    EXPECT_EQ(engine.GetFileTable(), fileTable);
    EXPECT_EQ(engine.GetPostingStore(), postingStore);
  }
  EXPECT_EQ(engine.GetFileTable()->Count(), 3);
  ASSERT_NE(FindWord(engine, "word0"), nullptr);
  EXPECT_EQ(Chain(engine, *FindWord(engine, "word0")).size(), 1u);
  EXPECT_EQ(engine.Commit(), S_OK);
}

TEST(IndexEngineTest, FailedBlockAllocationAddsNothing) {
  ScopedIndexFolder dir;
  IndexEngine engine(Env::Default(), nullptr);
  ASSERT_EQ(engine.Init(dir.Location(), false), S_OK);
  FileTable* files = engine.GetFileTable();
  // The first file needs a map block and then a name block.
  for (int skip = 0; skip < 2; ++skip) {
    ScopedAllocationFailure failure(skip);
    FileEntry* entry = nullptr;
    EXPECT_EQ(files->AddFile("C:\\a.txt", &entry, nullptr), E_ENGINE_NO_MEMORY) << skip;
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(files->Count(), 0);
  }
  FileEntry* entry = nullptr;
  ASSERT_EQ(files->AddFile("C:\\a.txt", &entry, nullptr), S_OK);
  EXPECT_EQ(entry->fileNo, 0);
  const char* name = nullptr;
  EXPECT_EQ(files->GetFile(0, &name), entry);
  EXPECT_STREQ(name, "C:\\a.txt");

  WordEntry* word = AddWord(&engine, "alpha");
  ASSERT_NE(word, nullptr);
  {
    ScopedAllocationFailure failure(0);
    EXPECT_EQ(engine.GetPostingStore()->AddPosting(0, word, 1), nullptr);
  }
  EXPECT_EQ(word->firstPosting, kEndOfChain);
  EXPECT_EQ(engine.GetPostingStore()->BlockCount(), 0u);
  ASSERT_NE(engine.GetPostingStore()->AddPosting(0, word, 1), nullptr);
  EXPECT_EQ(word->firstPosting, 0u);

  ASSERT_EQ(engine.AddIndexPath("C:\\"), S_OK);
  {
    ScopedAllocationFailure failure(0);
    EXPECT_EQ(engine.AddIndexPath("D:\\"), E_OUTOFMEMORY);
  }
  EXPECT_EQ(Paths(engine), std::vector<std::string>{"C:\\"});
}

}  // namespace
}  // namespace quorbix
