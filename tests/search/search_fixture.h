// A small index filled store by store, over real files in a temporary folder, for the
// search and result page tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/index_engine.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace testing {

// The platform's environment, except that the listed paths exist: pages can then show
// paths that this machine could not hold (a drive letter on Linux, <>" on Windows).
class ListedPathsEnv : public EnvWrapper {
 public:
  ListedPathsEnv() : EnvWrapper(Env::Default()) {}

  void Add(const std::string& path) { paths_.insert(path); }

  // A listed path is left to the file search, which finds it.
  PathProbe ProbePath(const char* path) override {
    return paths_.count(path) == 0 ? Target()->ProbePath(path) : PathProbe::kUnsure;
  }
  FindHandle* FindFirst(const char* pattern, FindData* data) override {
    if (paths_.count(pattern) == 0) return Target()->FindFirst(pattern, data);
    memset(data, 0, sizeof(*data));
    return Listed();
  }
  bool FindNext(FindHandle* search, FindData* data) override {
    return search != Listed() && Target()->FindNext(search, data);
  }
  void FindClose(FindHandle* search) override {
    if (search != Listed()) Target()->FindClose(search);
  }
  // The drive of a listed path answers, wherever it is.
  bool DriveAnswers(const char* root, uint32_t withinMs) override {
    for (const std::string& path : paths_) {
      if (path.compare(0, strlen(root), root) == 0) return true;
    }
    return Target()->DriveAnswers(root, withinMs);
  }

 private:
  FindHandle* Listed() { return reinterpret_cast<FindHandle*>(&token_); }

  std::set<std::string> paths_;
  char token_ = 0;
};

// When QUORBIX_PAGE_DIR names a folder (the page checks of ctest set it), writes the first
// page of engine's last result there as name.rtf and name.html, with name.expect telling
// the checker what the pages must show (see check_pages.py).
inline void LeavePagesForOutsideReaders(IndexEngine& engine, const std::string& name) {
  char folder[kMaxPath];
  uint32_t length = Env::Default()->GetVariable("QUORBIX_PAGE_DIR", folder, sizeof(folder));
  if (length == 0 || length >= sizeof(folder)) return;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string base = std::string(folder) + kPathSeparator + name;
  EXPECT_EQ(engine.CreateRTF(OwnPath(base + ".rtf"), 0, 20), S_OK);
  EXPECT_EQ(engine.CreateHTML(OwnPath(base + ".html"), 0, 20), S_OK);

  std::string expect = "query";
  for (uint32_t i = 0; i < engine.QueryWordCount(); ++i) {
    const char* text = engine.GetDictionary()->WordText(engine.QueryWord(i)->textRef);
    expect += std::string(" ") + (text != nullptr ? text : "");
  }
  expect += "\nfound " + std::to_string(engine.Results().size()) + "\n";
  int shown = 0;
  for (const auto& result : engine.Results()) {
    if (shown++ == 20) break;
    expect += std::string("path ") + result->path + "\n";
  }
  EXPECT_TRUE(WriteFileBytes(base + ".expect", expect));
}

// Occurrences of words in one document, in the order their postings are recorded.
using Hits = std::vector<std::pair<std::string, uint16_t>>;

class SearchFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(engine_.Init(indexDir_.Location(), false), S_OK); }

  // The dictionary entry of word, added when missing.
  WordEntry* Word(const std::string& word) {
    return engine_.GetDictionary()->FindWord(word.c_str(), Dictionary::Hash(word.c_str()), true);
  }

  // Indexes a document at path (which need not exist) with wordCount words, recording one
  // posting per word with its hits, in the order given. Returns its entry.
  FileEntry* AddDocumentAt(const std::string& path, uint32_t wordCount, const Hits& hits,
                           const char* excerpt = "") {
    FileEntry* entry = nullptr;
    EXPECT_EQ(engine_.GetFileTable()->AddFile(path.c_str(), &entry, nullptr), S_OK);
    if (entry == nullptr) return nullptr;
    entry->wordCount = wordCount;
    snprintf(entry->excerpt, sizeof(entry->excerpt), "%s", excerpt);
    for (const auto& hit : hits) {
      EXPECT_NE(engine_.GetPostingStore()->AddPosting(entry->fileNo, Word(hit.first), hit.second),
                nullptr);
    }
    names_[path] = path.substr(path.find_last_of(kPathSeparator) + 1);
    return entry;
  }

  // The same for a real file named name in the documents folder.
  FileEntry* AddDocument(const std::string& name, uint32_t wordCount, const Hits& hits,
                         const char* excerpt = "") {
    std::string path = docs_.File(name);
    EXPECT_TRUE(WriteFileBytes(path, "text"));
    return AddDocumentAt(path, wordCount, hits, excerpt);
  }

  std::string DocumentPath(const std::string& name) const { return docs_.File(name); }

  // The results as file name and the hits of each query word, in rank order.
  using Ranked = std::vector<std::pair<std::string, std::vector<uint32_t>>>;
  Ranked Results() const {
    Ranked ranked;
    for (const auto& result : engine_.Results()) {
      auto name = names_.find(result->path);
      std::vector<uint32_t> hits(result->hits, result->hits + engine_.QueryWordCount());
      ranked.emplace_back(name == names_.end() ? result->path : name->second, hits);
    }
    return ranked;
  }

  ScopedIndexFolder indexDir_;
  ScopedTempDir docs_;
  ListedPathsEnv env_;  // what the engine reaches files through
  IndexEngine engine_{&env_, nullptr};
  std::map<std::string, std::string> names_;  // path -> file name
};

}  // namespace testing
}  // namespace quorbix
