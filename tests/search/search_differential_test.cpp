// The search against the plain algorithm, run side by side over generated indexes: each
// posting's document found by a walk of the result list, one file search per newly met
// document, the ranking measures computed at every comparison of a stable merge sort, and
// a page written piece by piece. Result order, counts and page bytes must agree, with
// documents deleted, renamed and moved between searches, ties, long and repeated queries
// and damaged stores, on local and on network drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "engine/core/index_engine.h"
#include "engine/search/presence_check.h"
#include "tests/search/existence_reference.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

using testing::DriveKindEnv;
using testing::ReadFileBytes;
using testing::ReferenceFinds;
using testing::ScopedIndexFolder;
using testing::ScopedTempDir;
using testing::WriteFileBytes;

struct ReferenceEntry {
  FileEntry* file;
  const char* path;
  uint32_t hits[kMaxQueryWords];
};

// ExecuteSearch as first written down, over the stores of engine.
class ReferenceSearch {
 public:
  explicit ReferenceSearch(const IndexEngine& engine) : engine_(engine) {}

  void Clear() { results_.clear(); }

  void Execute() {
    for (uint32_t i = 0; i < engine_.QueryWordCount(); ++i) {
      uint32_t index = engine_.QueryWord(i)->firstPosting;
      while (index != kEndOfChain) {
        const Posting* posting = engine_.GetPostingStore()->GetPosting(index);
        if (posting == nullptr) break;
        AddHit(*posting, i);
        if (posting->next >= index) break;  // a damaged link that does not go down
        index = posting->next;
      }
    }
    results_.sort(RanksBefore);
  }

  const std::list<ReferenceEntry>& Results() const { return results_; }

 private:
  void AddHit(const Posting& posting, uint32_t word) {
    for (ReferenceEntry& entry : results_) {
      if (entry.file->fileNo == posting.fileNo) {
        entry.hits[word] += posting.hitCount;
        return;
      }
    }
    ReferenceEntry entry = {};
    entry.file = engine_.GetFileTable()->GetFile(posting.fileNo, &entry.path);
    if (entry.file == nullptr || entry.path == nullptr) return;
    if (!ReferenceFinds(entry.path)) return;
    entry.hits[word] = posting.hitCount;
    results_.push_back(entry);
  }

  static uint32_t Distinct(const ReferenceEntry& entry) {
    uint32_t distinct = 0;
    for (uint32_t hits : entry.hits) distinct += hits > 0 ? 1 : 0;
    return distinct;
  }

  static double Density(const ReferenceEntry& entry) {
    if (entry.file->wordCount == 0) return 0.0;
    double sum = 0.0;
    for (uint32_t hits : entry.hits) sum += hits;
    return sum / entry.file->wordCount;
  }

  static bool RanksBefore(const ReferenceEntry& a, const ReferenceEntry& b) {
    if (Distinct(a) != Distinct(b)) return Distinct(a) > Distinct(b);
    return Density(a) > Density(b);
  }

  const IndexEngine& engine_;
  std::list<ReferenceEntry> results_;
};

// One RTF page of the reference result, piece by piece, with the line feed that text mode
// writes as CR LF.
std::string ReferencePage(const IndexEngine& engine, const std::list<ReferenceEntry>& results,
                          int32_t first, int32_t count) {
  const Dictionary& dictionary = *engine.GetDictionary();
  auto word = [&](uint32_t i) {
    const char* text = dictionary.WordText(engine.QueryWord(i)->textRef);
    return std::string(text != nullptr ? text : "");
  };
  uint32_t found = static_cast<uint32_t>(results.size());
  uint32_t end = static_cast<uint32_t>(first) + static_cast<uint32_t>(count);
  std::string page =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
      "{\\colortbl ;\\red0\\green128\\blue0;\\red128\\green0\\blue0;\\red160\\green160\\blue160;}"
      "\\viewkind4\\uc1\\pard\\cf0\\lang1044\\f0\\fs36 \r\nYou searched for: \\b ";
  for (uint32_t i = 0; i < engine.QueryWordCount(); ++i) page += word(i) + " ";
  page += "\\par\\fs20\\b0 Documents found : \\b " + std::to_string(found) +
          "\\par\\b0 Documents shown : \\b " + std::to_string(first + 1) + " - " +
          std::to_string(end - 1 < found ? end : found) + "\\b0\\par ";
  int32_t rank = 0;
  for (const ReferenceEntry& entry : results) {
    if (rank >= first + count) break;
    if (rank++ < first) continue;
    std::string link = entry.path;
    for (char& c : link) c = c == '\\' ? '/' : c;
    page += "\\par<file://" + link + ">\\par " + entry.file->excerpt + "....\\par " +
            "\\fs16\\cf3 Words in document: " + std::to_string(entry.file->wordCount) +
            "\\par Search statistics: ";
    for (uint32_t i = 0; i < engine.QueryWordCount(); ++i) {
      page += std::string(entry.hits[i] > 0 ? "\\cf1 " : "\\cf2 ") + " " + word(i) + "\\cf3 (" +
              std::to_string(entry.hits[i]) + ")\\cf0 ";
    }
    page += "\\fs20\\par ";
  }
  return page + "\\par }";
}

namespace fs = std::filesystem;

class SearchDifferentialTest : public ::testing::Test {
 protected:
  static constexpr int kVocabulary = 7;

  void SetUp() override { ASSERT_EQ(engine_.Init(indexDir_.Location(), false), S_OK); }

  std::string Word(int n) { return "w" + std::to_string(n); }

  // Documents in a few folders, each with a few of the vocabulary's words; small word
  // counts and hit counts make equal densities common.
  void Index(int documents) {
    root_ = docs_.File("corpus " + std::to_string(corpora_++)) + kPathSeparator;
    const char* folders[] = {"one", "Two", "three deep", "Four"};
    for (const char* folder : folders) fs::create_directories(root_ + folder);
    fs::create_directories(root_ + "three deep" + kPathSeparator + "inner");
    std::uniform_int_distribution<int> pickFolder(0, 4);
    std::uniform_int_distribution<int> wordCount(0, 12);
    std::uniform_int_distribution<int> hitCount(1, 3);
    std::bernoulli_distribution hasWord(0.45);
    for (int n = 0; n < documents; ++n) {
      int folder = pickFolder(random_);
      std::string dir =
          folder == 4 ? root_ + "three deep" + kPathSeparator + "inner" : root_ + folders[folder];
      std::string path = dir + kPathSeparator + "Doc" + std::to_string(n) + ".txt";
      ASSERT_TRUE(WriteFileBytes(path, "x"));
      paths_.push_back(path);
      FileEntry* entry = nullptr;
      ASSERT_EQ(engine_.GetFileTable()->AddFile(path.c_str(), &entry, nullptr), S_OK);
      entry->wordCount = static_cast<uint32_t>(wordCount(random_));
      snprintf(entry->excerpt, sizeof(entry->excerpt), "excerpt %d", n);
      for (int w = 0; w < kVocabulary; ++w) {
        if (!hasWord(random_)) continue;
        WordEntry* word = engine_.GetDictionary()->FindWord(
            Word(w).c_str(), Dictionary::Hash(Word(w).c_str()), true);
        ASSERT_NE(engine_.GetPostingStore()->AddPosting(entry->fileNo, word,
                                                        static_cast<uint16_t>(hitCount(random_))),
                  nullptr);
      }
    }
  }

  // Deletes, renames (to another name, or to another case of the same name), moves and
  // recreates documents, removes a whole folder or puts a folder where a document was.
  void Disturb() {
    std::uniform_int_distribution<size_t> pick(0, paths_.size() - 1);
    std::uniform_int_distribution<int> kind(0, 5);
    for (int n = 0; n < 6; ++n) {
      const std::string& path = paths_[pick(random_)];
      std::string dir = path.substr(0, path.find_last_of(kPathSeparator) + 1);
      std::string name = path.substr(dir.size());
      std::string lower = name;
      for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
      std::error_code error;
      switch (kind(random_)) {
        case 0:
          fs::remove(path, error);
          break;
        case 1:
          rename(path.c_str(), (dir + lower).c_str());
          break;
        case 2:
          rename(path.c_str(), (dir + "moved " + name).c_str());
          break;
        case 3:
          rename((dir + lower).c_str(), path.c_str());
          rename((dir + "moved " + name).c_str(), path.c_str());
          WriteFileBytes(path, "back");
          break;
        case 4:
          fs::remove(path, error);
          fs::create_directory(path, error);
          break;
        case 5:
          if (n == 0) fs::remove_all(root_ + "Four", error);
          break;
      }
    }
  }

  std::string Query() {
    std::uniform_int_distribution<int> length(1, 4);
    std::uniform_int_distribution<int> word(0, kVocabulary - 1);
    std::string query;
    for (int n = length(random_); n > 0; --n) query += " " + Word(word(random_));
    return query;
  }

  // Runs the query in both and compares the results and two pages.
  void ExpectSameSearch(const std::string& query, ReferenceSearch* reference, bool again) {
    SCOPED_TRACE("query \"" + query + "\"" + (again ? " run again" : ""));
    if (!again) {
      ASSERT_EQ(engine_.InitSearch(query.c_str()), S_OK);
      reference->Clear();
    }
    ASSERT_EQ(engine_.ExecuteSearch(), S_OK);
    reference->Execute();
    ASSERT_EQ(engine_.Results().size(), reference->Results().size());
    auto expected = reference->Results().begin();
    for (const auto& entry : engine_.Results()) {
      EXPECT_EQ(entry->fileEntry, expected->file);
      EXPECT_EQ(entry->path, expected->path);
      EXPECT_EQ(0, memcmp(entry->hits, expected->hits, sizeof(entry->hits)));
      ++expected;
    }
    std::string page = docs_.File("page.rtf");
    for (int32_t first : {0, 20}) {
      ASSERT_EQ(engine_.CreateRTF(OwnPath(page), first, 20), S_OK);
      EXPECT_EQ(ReadFileBytes(page), ReferencePage(engine_, reference->Results(), first, 20));
    }
  }

  // Searches, disturbs the documents, and searches again, on a local drive and on a
  // network drive under each way of listing.
  void CompareOverRounds(int rounds) {
    ReferenceSearch reference(engine_);
    for (size_t threshold : {size_t{0}, size_t{1}, size_t{3}, SIZE_MAX}) {
      // Threshold 0 stands for the local drive, where the threshold plays no part.
      drives_.SetRemote(threshold != 0);
      SCOPED_TRACE(threshold == 0
                       ? "local drive"
                       : "network drive, listing threshold " + std::to_string(threshold));
      engine_.SetListingThresholdForTesting(threshold);
      for (int round = 0; round < rounds; ++round) {
        std::string query = Query();
        ExpectSameSearch(query, &reference, false);
        if (round % 3 == 0) {
          Disturb();
          ExpectSameSearch(query, &reference, true);
        }
      }
    }
  }

  ScopedIndexFolder indexDir_;
  ScopedTempDir docs_;
  DriveKindEnv drives_;  // what the engine reaches files through
  IndexEngine engine_{&drives_, nullptr};
  std::vector<std::string> paths_;
  std::string root_;  // the folder of the current corpus, with a separator
  int corpora_ = 0;
  std::mt19937 random_{20261218};
};

TEST_F(SearchDifferentialTest, GeneratedIndexesWithDocumentsChangingBetweenSearches) {
  for (int corpus = 0; corpus < 3; ++corpus) {
    SCOPED_TRACE("corpus " + std::to_string(corpus));
    ASSERT_EQ(engine_.Init(indexDir_.Location(), false), S_OK);
    paths_.clear();
    Index(60 + 40 * corpus);
    CompareOverRounds(8);
  }
}

TEST_F(SearchDifferentialTest, LongAndRepeatedQueries) {
  Index(80);
  ReferenceSearch reference(engine_);
  std::string longest;
  for (uint32_t n = 0; n < kMaxQueryWords; ++n) longest += Word(n % kVocabulary) + " ";
  for (const std::string& query : {longest, Word(1) + " " + Word(1) + " " + Word(1)}) {
    ExpectSameSearch(query, &reference, false);
    Disturb();
    ExpectSameSearch(query, &reference, true);
  }
}

TEST_F(SearchDifferentialTest, DamagedStores) {
  Index(80);
  WordEntry* word = engine_.GetDictionary()->FindWord("w2", Dictionary::Hash("w2"), false);
  ASSERT_NE(word, nullptr);
  PostingStore& postings = *engine_.GetPostingStore();
  // A chain that loops back up, a posting for a document the file table does not hold,
  // and two file entries that claim one number.
  Posting* newest = postings.GetPosting(word->firstPosting);
  ASSERT_NE(newest, nullptr);
  ASSERT_NE(newest->next, kEndOfChain);
  Posting* second = postings.GetPosting(newest->next);
  ASSERT_NE(second, nullptr);
  second->fileNo = 4000;
  second->next = word->firstPosting;
  const char* path = nullptr;
  engine_.GetFileTable()->GetFile(3, &path)->fileNo = 5;
  engine_.GetFileTable()->GetFile(7, &path)->fileNo = 9;
  CompareOverRounds(6);
}

}  // namespace
}  // namespace quorbix
