// Saving and loading the index under failures: every file call of an index build and of
// a load is failed (or cut short) in turn, and afterwards the next load must find exactly
// the old index or exactly the new one, as the build's result says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/index_engine.h"
#include "engine/store/checksum.h"
#include "engine/store/formats.h"
#include "engine/store/sharing_retry.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_env.h"
#include "tests/support/fault_env.h"
#include "tests/support/recording_owner.h"
#include "tests/support/test_env.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quorbix {
namespace {

namespace fs = std::filesystem;

using testing::FakeEnv;
using testing::FaultAction;
using testing::FaultCall;
using testing::FaultCallName;
using testing::FaultEnv;
using testing::FileExists;
using testing::ReadFileBytes;
using testing::RunHelper;
using testing::ScopedIndexDirectory;
using testing::ScopedTempDir;
using testing::WriteFileBytes;

// The six index files by name; a missing file has no entry.
using Snapshot = std::map<std::string, std::string>;

constexpr int32_t kTextAndHtml = kTextMask | kHtmlMask;

// The bytes of the marker that a save of files (name, content) over the index files old
// makes, in the order of kSavedFileNames; with kFirstSaveMarkerMagic, an earlier version's,
// which kept no old file aside.
std::string MarkerFor(const Snapshot& files, const Snapshot& old,
                      uint32_t magic = kSaveMarkerMagic) {
  SaveMarker marker = {};
  marker.magic = magic;
  marker.length = sizeof(marker);
  for (const char* name : kSavedFileNames) {
    auto file = files.find(name);
    if (file == files.end()) continue;
    SavedFile& saved = marker.files[marker.fileCount++];
    strcpy(saved.name, name);
    saved.size = file->second.size();
    saved.checksum = Checksum::Of(file->second.data(), file->second.size());
    if (magic == kSaveMarkerMagic && old.count(name) != 0) saved.flags = kSavedOldKeptAside;
  }
  marker.checksum = Checksum::Of(&marker, offsetof(SaveMarker, checksum));
  return std::string(reinterpret_cast<const char*>(&marker), sizeof(marker));
}

class IndexSaveTest : public ::testing::Test {
 public:
  // Replaces the documents with files (name, content).
  void SetDocuments(const std::map<std::string, std::string>& files) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(docs_.Path(), error)) fs::remove(entry, error);
    for (const auto& file : files) ASSERT_TRUE(WriteFileBytes(docs_.File(file.first), file.second));
  }

  HRESULT RunIndex(IndexEngine* engine) {
    engine->ResetIndexPath();
    EXPECT_EQ(engine->AddIndexPath(docs_.Path().c_str()), S_OK);
    return engine->Index(kTextAndHtml);
  }
  HRESULT RunIndex() {
    IndexEngine engine(Env::Default(), nullptr);
    return RunIndex(&engine);
  }

  Snapshot Take() const {
    Snapshot files;
    for (const char* name : kSavedFileNames) {
      if (FileExists(dir_.File(name))) files[name] = ReadFileBytes(dir_.File(name));
    }
    return files;
  }
  // The marker, new files and old files kept aside that only a running save may leave.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    if (FileExists(dir_.File(kSaveMarkerFile))) names.push_back(kSaveMarkerFile);
    for (const char* suffix : {kNewFileSuffix, kOldFileSuffix}) {
      for (const char* name : kSavedFileNames) {
        std::string leftover = std::string(name) + suffix;
        if (FileExists(dir_.File(leftover))) names.push_back(leftover);
      }
    }
    return names;
  }
  // The build's scratch lists that are still there.
  std::vector<std::string> ScratchLists() const {
    std::vector<std::string> names;
    for (const char* name : {kWordListFile, kHtmlListFile, kTextListFile}) {
      if (FileExists(dir_.File(name))) names.push_back(name);
    }
    return names;
  }
  // Puts exactly files (and nothing a save leaves) into the index directory.
  void Restore(const Snapshot& files) {
    // A removal that fails (a file still held by a process that was just ended) would
    // start the next case from another state than the test believes: it stops here.
    std::vector<std::string> names = Leftovers();
    names.insert(names.end(), std::begin(kSavedFileNames), std::end(kSavedFileNames));
    for (const std::string& name : names) {
      std::error_code error;
      fs::remove(dir_.File(name), error);
      ASSERT_FALSE(error) << "cannot remove " << name << ": " << error.message();
    }
    for (const auto& file : files) {
      ASSERT_TRUE(WriteFileBytes(dir_.File(file.first), file.second));
    }
  }

  // The documents of the index that a plain load finds now, and the files it leaves.
  uint16_t LoadCount() {
    IndexEngine loader(Env::Default(), nullptr);
    EXPECT_TRUE(SUCCEEDED(loader.Init(true)));
    return loader.GetFileTable()->Count();
  }

  // Builds the old index from two documents and the new one from three, leaving the
  // old one on disk and the new one's files and call sequence in the members. On demand
  // (QUORBIX_FAULT_DOCUMENTS=n) the new index takes n documents more, so that its files
  // run to several blocks and every call position of those is tried too.
  void PrepareOldAndNew() {
    SetDocuments({{"a.txt", "alpha beta"}, {"b.htm", "<p>gamma</p>"}});
    ASSERT_EQ(RunIndex(), S_OK);
    old_ = Take();
    std::map<std::string, std::string> documents = {
        {"a.txt", "alpha delta"}, {"c.txt", "epsilon zeta eta"}, {"d.htm", "theta"}};
    char extra[16] = "";
    Env::Default()->GetVariable("QUORBIX_FAULT_DOCUMENTS", extra, sizeof(extra));
    for (long k = 0; k < atol(extra); ++k) {
      std::string name = "extra_" + std::string(200, 'x') + std::to_string(k) + ".txt";
      documents[name] = "word" + std::to_string(k) + " common";
    }
    newCount_ = static_cast<uint16_t>(documents.size());
    SetDocuments(documents);
    {
      FaultEnv counting;
      ASSERT_EQ(RunIndex(), S_OK);
      calls_ = counting.Calls();
    }
    new_ = Take();
    ASSERT_EQ(new_.size(), kSavedFileCount);
    ASSERT_NE(new_, old_);
    Restore(old_);
  }

  // Puts bins into the index directory with newFiles (index file name, content) as their new
  // files, aside as their old files kept aside and marker as the save marker (none when
  // null).
  void Pend(const Snapshot& bins, const Snapshot& newFiles, const std::string* marker,
            const Snapshot& aside = {}) {
    Restore(bins);
    for (const auto& file : newFiles) {
      ASSERT_TRUE(WriteFileBytes(dir_.File(file.first + kNewFileSuffix), file.second));
    }
    for (const auto& file : aside) {
      ASSERT_TRUE(WriteFileBytes(dir_.File(file.first + kOldFileSuffix), file.second));
    }
    if (marker != nullptr) {
      ASSERT_TRUE(WriteFileBytes(dir_.File(kSaveMarkerFile), *marker));
    }
  }
  // Half a replacement of old_ by new_: the first three files renamed (their old ones kept
  // aside, unless the marker is an earlier version's), the last three still under their
  // new names, and the marker for new_; without the new file of lost.
  void PendHalfDone(uint32_t magic = kSaveMarkerMagic, const char* lost = "") {
    Snapshot bins = old_;
    Snapshot pending;
    Snapshot aside;
    for (size_t i = 0; i < kSavedFileCount; ++i) {
      const char* name = kSavedFileNames[i];
      (i < 3 ? bins[name] : pending[name]) = new_.at(name);
      if (i < 3 && magic == kSaveMarkerMagic) aside[name] = old_.at(name);
    }
    pending.erase(lost);
    std::string marker = MarkerFor(new_, old_, magic);
    Pend(bins, pending, &marker, aside);
  }

  // What a load found, for messages: which index is on the disk, what of a save is left
  // beside it and how many documents the load counted. A failure seen once in a long run
  // then says what went wrong.
  std::string Found(uint16_t count) const {
    const Snapshot files = Take();
    std::string found = files == old_ ? "found the old index" : files == new_ ? "found the new index"
                                                                              : "found neither index";
    for (const std::string& name : Leftovers()) found += ", " + name + " left";
    return found + ", " + std::to_string(count) + " documents";
  }

  // What the calls of one fault position are, for messages.
  std::string Describe(size_t position, const std::vector<FaultEnv::Call>& calls) const {
    return "call " + std::to_string(position) + ": " + FaultCallName(calls[position].kind) + " " +
           calls[position].file;
  }

  ScopedIndexDirectory dir_;
  ScopedTempDir docs_;
  Snapshot old_;
  Snapshot new_;
  const uint16_t oldCount_ = 2;
  uint16_t newCount_ = 3;
  std::vector<FaultEnv::Call> calls_;
};

// Every call of a whole index run (scan lists, save and switch), failed or cut short in
// turn: a failure result leaves the old index, success the new one, and a plain load
// afterwards finds exactly that, with nothing of the save left beside it.
TEST_F(IndexSaveTest, EveryFailedCallOfAnIndexRunLeavesTheOldOrTheNewIndex) {
  PrepareOldAndNew();
  std::set<std::string> kinds;
  size_t injected = 0;
  size_t survived = 0;
  for (FaultAction action : {FaultAction::kFail, FaultAction::kCut}) {
    for (size_t position = 0; position < calls_.size(); ++position) {
      if (action == FaultAction::kCut && calls_[position].kind != FaultCall::kWrite) continue;
      Restore(old_);
      HRESULT result;
      {
        FaultEnv env;
        env.Arm(position, action);
        result = RunIndex();
        ASSERT_TRUE(env.Injected()) << Describe(position, calls_);
      }
      ++injected;
      kinds.insert(FaultCallName(calls_[position].kind));
      const Snapshot& expected = SUCCEEDED(result) ? new_ : old_;
      // Success means the new index is in place now, not once a load has finished it.
      if (SUCCEEDED(result)) {
        EXPECT_TRUE(Take() == new_) << Describe(position, calls_);
      }
      uint16_t count = LoadCount();
      bool whole = Take() == expected && Leftovers().empty();
      EXPECT_TRUE(whole) << Describe(position, calls_) << ": " << Found(count) << ", result "
                         << std::hex << result;
      EXPECT_EQ(count, SUCCEEDED(result) ? newCount_ : oldCount_) << Describe(position, calls_);
      // Only the list whose removal failed stays.
      std::vector<std::string> lists = ScratchLists();
      if (calls_[position].kind == FaultCall::kRemove && lists.size() == 1 &&
          lists[0] == calls_[position].file) {
        lists.clear();
      }
      EXPECT_TRUE(lists.empty()) << Describe(position, calls_) << " left " << lists[0];
      // Only the build lock is not waited for: a failure to take it answers busy.
      HRESULT failure = calls_[position].kind == FaultCall::kLock ? E_ENGINE_BUSY : E_ENGINE_WRITE;
      EXPECT_TRUE(result == S_OK || result == failure) << Describe(position, calls_);
      if (whole) ++survived;
    }
  }
  for (const char* kind : {"create", "write", "flush", "close", "rename", "read", "remove",
                           "exists", "sync directory", "lock"}) {
    EXPECT_EQ(kinds.count(kind), 1u) << kind << " was never injected";
  }
  std::cout << "[ faults   ] index run: " << injected << " positions injected, " << survived
            << " left the old or the new index whole\n";
}

// A save that fails before its switch reports it and leaves the old files as they were:
// a full disk, an index directory that takes no new file, a write that stops short.
TEST_F(IndexSaveTest, FailedSavesReportAWriteFailureAndKeepTheOldIndex) {
  PrepareOldAndNew();
  struct Case {
    const char* refused;  // a file that refuses every write, or "*" for every creation
  } cases[] = {{"DictRoot.bin.new"}, {"WordMap.bin.new"}, {"Quorbix_003.tmp"}, {"*"}};
  for (const Case& c : cases) {
    Restore(old_);
    HRESULT result;
    {
      FakeEnv env;
      if (std::string(c.refused) == "*") {
        for (const char* name : kSavedFileNames) env.FailOpen(std::string(name) + kNewFileSuffix);
        for (const char* name : {kWordListFile, kHtmlListFile, kTextListFile}) env.FailOpen(name);
      } else {
        env.RefuseWrites(c.refused);
      }
      result = RunIndex();
    }
    EXPECT_EQ(result, E_ENGINE_WRITE) << c.refused;
    EXPECT_TRUE(Take() == old_) << c.refused;
    EXPECT_TRUE(Leftovers().empty()) << c.refused;
    EXPECT_TRUE(ScratchLists().empty()) << c.refused;
    EXPECT_EQ(LoadCount(), oldCount_) << c.refused;
  }
}

// Every call of a load, failed in turn, from a clean index and from a replacement that a
// save left half done: the files stay whole, the next plain load finds the whole index,
// and a failed rename or removal while finishing the replacement still loads the new one.
TEST_F(IndexSaveTest, EveryFailedCallOfALoadLeavesTheIndexWhole) {
  PrepareOldAndNew();
  struct Case {
    const char* state;
    bool interrupted;
    const Snapshot* expected;
    uint16_t count;
  } cases[] = {{"clean", false, &old_, oldCount_}, {"half replaced", true, &new_, newCount_}};
  size_t injected = 0;
  size_t survived = 0;
  for (const Case& c : cases) {
    auto setUp = [&] {
      if (c.interrupted) {
        PendHalfDone();
      } else {
        Restore(old_);
      }
    };
    setUp();
    std::vector<FaultEnv::Call> calls;
    {
      FaultEnv counting;
      IndexEngine loader(Env::Default(), nullptr);
      ASSERT_TRUE(SUCCEEDED(loader.Init(true)));
      EXPECT_EQ(loader.GetFileTable()->Count(), c.count) << c.state;
      calls = counting.Calls();
    }
    for (size_t position = 0; position < calls.size(); ++position) {
      setUp();
      FaultCall kind = calls[position].kind;
      {
        FaultEnv env;
        env.Arm(position, FaultAction::kFail);
        IndexEngine loader(Env::Default(), nullptr);
        HRESULT result = loader.Init(true);
        ASSERT_TRUE(env.Injected()) << c.state << " " << Describe(position, calls);
        EXPECT_TRUE(result == S_OK || result == S_FALSE)
            << c.state << " " << Describe(position, calls);
        // Finishing the replacement is not reading it: the load itself is whole.
        if (kind == FaultCall::kRename || kind == FaultCall::kRemove ||
            kind == FaultCall::kSyncDirectory) {
          EXPECT_EQ(loader.GetFileTable()->Count(), c.count)
              << c.state << " " << Describe(position, calls);
        }
      }
      ++injected;
      uint16_t count = LoadCount();
      bool whole = Take() == *c.expected && Leftovers().empty() && count == c.count;
      EXPECT_TRUE(whole) << c.state << " " << Describe(position, calls) << ": " << Found(count);
      if (whole) ++survived;
    }
  }
  std::cout << "[ faults   ] load: " << injected << " positions injected, " << survived
            << " left the index whole\n";
}

// The process ended right before each call of an index run in turn (a second process,
// so that it can really end): until the marker is on the disk the next load finds the old
// index, from then on the new one, always whole.
TEST_F(IndexSaveTest, AProcessEndedAtAnyCallOfAnIndexRunLeavesTheOldOrTheNewIndex) {
  PrepareOldAndNew();
  // The marker's bytes reach the disk with its flush; a process ended before that leaves
  // an empty marker, which vouches for nothing.
  size_t marker = calls_.size();
  for (size_t i = 0; i < calls_.size() && marker == calls_.size(); ++i) {
    if (calls_[i].kind == FaultCall::kFlush && calls_[i].file == kSaveMarkerFile) marker = i;
  }
  ASSERT_LT(marker, calls_.size());
  size_t survived = 0;
  for (size_t position = 0; position <= calls_.size(); ++position) {
    Restore(old_);
    int code = RunHelper("index_child", {docs_.Path(), std::to_string(position)});
    bool reached = position < calls_.size();
    EXPECT_EQ(code, reached ? testing::kChildEnded : testing::kChildSaved)
        << (reached ? Describe(position, calls_) : "no fault");
    bool isNew = position > marker;
    uint16_t count = LoadCount();
    bool whole = Take() == (isNew ? new_ : old_) && Leftovers().empty() &&
                 count == (isNew ? newCount_ : oldCount_);
    EXPECT_TRUE(whole) << (reached ? Describe(position, calls_) : "no fault") << ": "
                       << Found(count) << ", the " << (isNew ? "new" : "old") << " one expected";
    if (whole && reached) ++survived;
  }
  std::cout << "[ faults   ] process ended: " << calls_.size() << " positions injected, "
            << survived << " left the old or the new index whole\n";
}

// Only the save that a marker vouches for is finished: every file it lists must be there,
// as a new file or already renamed, with the size and checksum the marker gives. A marker
// that does not match is thrown away with the new files and the old files are put back; a
// damaged one vouches for nothing, and the index files are left as they are.
TEST_F(IndexSaveTest, RecoveryFinishesOnlyTheSaveItsMarkerVouchesFor) {
  PrepareOldAndNew();
  const std::string marker = MarkerFor(new_, old_);
  Snapshot changed = new_;
  changed[kPostingsFile][5] ^= 0x01;
  Snapshot allButDictionary = new_;
  allButDictionary.erase(kDictionaryEntriesFile);
  const Snapshot twoFiles = {{kFileMapFile, new_.at(kFileMapFile)},
                             {kPostingsFile, new_.at(kPostingsFile)}};
  std::string otherName = marker;
  SaveMarker* renamed = reinterpret_cast<SaveMarker*>(&otherName[0]);
  strcpy(renamed->files[0].name, "Other.bin");
  renamed->checksum = Checksum::Of(renamed, offsetof(SaveMarker, checksum));
  std::string otherSize = marker;
  reinterpret_cast<SaveMarker*>(&otherSize[0])->files[1].size += 1;
  const Snapshot none;
  struct Case {
    const char* state;
    const Snapshot& bins;
    const Snapshot& newFiles;
    std::string marker;
    HRESULT init;
    const Snapshot& expected;
    uint16_t count;
  } cases[] = {
      {"the marker's own save", old_, new_, marker, S_OK, new_, newCount_},
      // What an uninstall's data removal leaves when a save was interrupted.
      {"two new files, no index files", none, twoFiles, marker, S_FALSE, none, 0},
      {"a new file changed", old_, changed, marker, S_OK, old_, oldCount_},
      {"a file to be renamed is the old one", old_, allButDictionary, marker, S_OK, old_,
       oldCount_},
      {"an empty marker", old_, new_, "", S_OK, old_, oldCount_},
      {"a marker cut short", old_, new_, marker.substr(0, marker.size() - 1), S_OK, old_,
       oldCount_},
      {"a marker one byte longer", old_, new_, marker + '\0', S_OK, old_, oldCount_},
      {"a marker whose checksum does not hold", old_, new_, otherSize, S_OK, old_, oldCount_},
      {"a marker that names another file", old_, new_, otherName, S_OK, old_, oldCount_},
  };
  for (const Case& c : cases) {
    Pend(c.bins, c.newFiles, &c.marker);
    IndexEngine loader(Env::Default(), nullptr);
    EXPECT_EQ(loader.Init(true), c.init) << c.state;
    EXPECT_EQ(loader.GetFileTable()->Count(), c.count) << c.state;
    EXPECT_TRUE(Take() == c.expected) << c.state;
    EXPECT_TRUE(Leftovers().empty()) << c.state;
    EXPECT_EQ(LoadCount(), c.count) << c.state;
  }
}

// A save stopped half-way through its renames, and a file of it that another program then
// took away: a missing new file counts as renamed only when its index file is the new
// version, so a lost new file, or a lost index file that was already renamed, puts the
// old index back; a lost old file kept aside does not keep the new one from being
// completed. An earlier version's marker, which kept nothing aside, is completed too.
TEST_F(IndexSaveTest, RecoveryOfAHalfDoneSaveEndsAsTheOldOrTheNewIndex) {
  PrepareOldAndNew();
  const std::string newPostings = std::string(kPostingsFile) + kNewFileSuffix;
  const std::string oldDictionary = std::string(kDictionaryEntriesFile) + kOldFileSuffix;
  struct Case {
    uint32_t magic;
    std::string lost;  // the file taken away, if any
    bool isNew;
  } cases[] = {
      {kSaveMarkerMagic, "", true},
      {kFirstSaveMarkerMagic, "", true},
      {kSaveMarkerMagic, newPostings, false},
      {kSaveMarkerMagic, kDictionaryEntriesFile, false},
      {kSaveMarkerMagic, oldDictionary, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lost + (c.magic == kSaveMarkerMagic ? "" : ", an earlier version's marker"));
    PendHalfDone(c.magic);
    if (!c.lost.empty()) {
      ASSERT_TRUE(fs::remove(dir_.File(c.lost)));
    }
    IndexEngine loader(Env::Default(), nullptr);
    EXPECT_EQ(loader.Init(true), S_OK);
    EXPECT_EQ(loader.GetFileTable()->Count(), c.isNew ? newCount_ : oldCount_);
    EXPECT_TRUE(Take() == (c.isNew ? new_ : old_)) << Found(0);
    EXPECT_TRUE(Leftovers().empty()) << Found(0);
  }
}

// A pending save that cannot be settled (a name that cannot be examined, a rename or a
// read that fails, a damaged marker that cannot be removed) is never taken for settled:
// the load says it may be partial, and a build is refused before it starts, with the
// files left as they were for a later try.
TEST_F(IndexSaveTest, APendingSaveThatCannotBeSettledRefusesTheBuildAtOnce) {
  PrepareOldAndNew();
  struct Case {
    const char* what;
    FaultCall call;
    std::string file;
    bool damaged;    // the marker is damaged instead of vouching for the new files
    bool untouched;  // nothing could be done: every file stays as it was
    SaveObstacle::Reason obstacle;
    std::string at;  // the file the obstacle names
  } cases[] = {
      {"marker not examined", FaultCall::kExists, kSaveMarkerFile, false, true,
       SaveObstacle::kUnknown, kSaveMarkerFile},
      {"new file not examined", FaultCall::kExists, "WordPos.bin.new", false, true,
       SaveObstacle::kUnknown, "WordPos.bin.new"},
      {"new file not read", FaultCall::kRead, "FileNames.bin.new", false, true,
       SaveObstacle::kNone, ""},
      // The renames before it are done; the marker stays for the rest.
      {"rename refused", FaultCall::kRename, "WordMap.bin.new", false, false,
       SaveObstacle::kHeld, kPostingsFile},
      // Its new files are thrown away, but the marker stays pending.
      {"damaged marker not removed", FaultCall::kRemove, kSaveMarkerFile, true, false,
       SaveObstacle::kNone, ""},
  };
  for (const Case& c : cases) {
    if (c.damaged) {
      std::string cut = MarkerFor(new_, old_).substr(0, 100);
      Pend(old_, new_, &cut);
    } else {
      PendHalfDone();
    }
    const Snapshot before = Take();
    const std::vector<std::string> pending = Leftovers();
    testing::RecordingOwner owner;
    std::vector<FaultEnv::Call> calls;
    {
      FaultEnv env;
      env.FailAll(c.call, c.file);
      IndexEngine engine(Env::Default(), &owner);
      EXPECT_EQ(engine.Init(true), S_FALSE) << c.what;
      EXPECT_EQ(RunIndex(&engine), E_ENGINE_WRITE) << c.what;
      EXPECT_EQ(engine.LastObstacle().reason, c.obstacle) << c.what;
      if (c.obstacle != SaveObstacle::kNone) {
        EXPECT_EQ(std::string(engine.LastObstacle().path.Utf8()), dir_.File(c.at)) << c.what;
      }
      calls = env.Calls();
    }
    // Refused before the build: no progress, no scratch list, nothing written.
    EXPECT_TRUE(owner.events.empty()) << c.what;
    for (const FaultEnv::Call& call : calls) {
      EXPECT_NE(call.kind, FaultCall::kCreate) << c.what << " created " << call.file;
    }
    if (c.untouched) {
      EXPECT_TRUE(Take() == before) << c.what;
      EXPECT_EQ(Leftovers(), pending) << c.what;
    }
    EXPECT_TRUE(FileExists(dir_.File(kSaveMarkerFile))) << c.what;
    // Once the fault is gone the save is settled as its marker says.
    EXPECT_EQ(LoadCount(), c.damaged ? oldCount_ : newCount_) << c.what;
    EXPECT_TRUE(Take() == (c.damaged ? old_ : new_)) << c.what;
    EXPECT_TRUE(Leftovers().empty()) << c.what;
  }
}

// The new files are checked against what the save wrote right before the marker: one
// removed, changed, cut short or swapped for a directory since then fails the save, and
// the old index stays.
TEST_F(IndexSaveTest, TheCommitChecksEveryNewFileBeforeTheFirstRename) {
  PrepareOldAndNew();
  // The last new file is written when it is first closed.
  size_t written = calls_.size();
  for (size_t i = 0; i < calls_.size() && written == calls_.size(); ++i) {
    if (calls_[i].kind == FaultCall::kClose && calls_[i].file == "WordPos.bin.new") written = i;
  }
  ASSERT_LT(written, calls_.size());
  enum Change { kRemoved, kFlipped, kCut, kDirectory };
  struct Case {
    const char* file;
    Change change;
  } cases[] = {{"DictRoot.bin.new", kRemoved},
               {"WordMap.bin.new", kFlipped},
               {"FileMap.bin.new", kCut},
               {"DictWords.bin.new", kDirectory}};
  for (const Case& c : cases) {
    Restore(old_);
    const std::string path = dir_.File(c.file);
    testing::RecordingOwner owner;
    HRESULT result;
    SaveObstacle obstacle;
    {
      FaultEnv env;
      IndexEngine engine(&env, &owner);
      env.Before(written + 1, [&] {
        std::string bytes = ReadFileBytes(path);
        std::error_code error;
        fs::remove(path, error);
        if (c.change == kFlipped) bytes[bytes.size() / 2] ^= 0x40;
        if (c.change == kCut) bytes.pop_back();
        if (c.change == kFlipped || c.change == kCut) WriteFileBytes(path, bytes);
        if (c.change == kDirectory) fs::create_directory(path, error);
      });
      result = RunIndex(&engine);
      obstacle = engine.LastObstacle();
    }
    EXPECT_EQ(result, E_ENGINE_WRITE) << c.file;
    EXPECT_FALSE(owner.events.empty()) << c.file;  // the build ran; its save failed
    EXPECT_EQ(obstacle.reason,
              c.change == kDirectory ? SaveObstacle::kDirectory : SaveObstacle::kChanged)
        << c.file;
    EXPECT_EQ(std::string(obstacle.path.Utf8()), path);
    if (c.change == kDirectory) {
      std::error_code error;
      fs::remove(path, error);
    }
    EXPECT_TRUE(Take() == old_) << c.file;
    EXPECT_TRUE(Leftovers().empty()) << c.file;
    EXPECT_EQ(LoadCount(), oldCount_) << c.file;
  }
}

// Another program at work in the index folder while a build saves (a virus scanner, a sync
// client): right before each call of the save in turn, it removes or replaces the file of
// that call or another file of the folder, or removes the folder or puts another one in
// its place. Success is reported only for the whole new index in the folder, and whatever
// the result, the next load of the folder (the one moved away, if so) finds the old index or
// the new one. What it does to an index file once the save opened it for the last time is
// no part of the save; nor is the folder put in the index folder's place, which a save that
// sees the change too late may have written into.
TEST_F(IndexSaveTest, AnotherProgramAtWorkInTheFolderDuringASaveLeavesTheOldOrTheNewIndex) {
  PrepareOldAndNew();
  // The save runs from the files lock on; it opens each index file for the last time to
  // read it back.
  size_t begin = 0;
  std::map<std::string, size_t> lastOpen;
  for (size_t i = 0; i < calls_.size(); ++i) {
    const FaultEnv::Call& call = calls_[i];
    if (call.kind == FaultCall::kLock && call.file == kFilesLockFile) begin = i + 1;
    if (call.kind == FaultCall::kOpen) lastOpen[call.file] = i;
  }
  size_t lastLook = 0;
  for (const char* name : kSavedFileNames) {
    ASSERT_LT(begin, lastOpen[name]) << name;
    lastLook = std::max(lastLook, lastOpen[name]);
  }
  enum Target { kCallsFile, kAnotherFile, kFolder };
  const struct Case {
    const char* what;
    Target target;
    bool replace;  // else remove
  } cases[] = {
      {"removes the call's file", kCallsFile, false},
      {"replaces the call's file", kCallsFile, true},
      {"removes another file", kAnotherFile, false},
      {"replaces another file", kAnotherFile, true},
      {"removes the folder", kFolder, false},
      {"puts another folder in its place", kFolder, true},
  };
  const std::string moved = dir_.Path() + ".moved";
  // The files of the folder that another program may take: all but the locks.
  auto files = [&] {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir_.Path(), error)) {
      std::string name = entry.path().filename().string();
      if (name != kBuildLockFile && name != kFilesLockFile) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  // Whether the folder holds the old or the new index whole after a load, with nothing of
  // a save beside it.
  auto oldOrNew = [&](std::string* found) {
    uint16_t count = LoadCount();
    *found = Found(count);
    const Snapshot files = Take();
    return Leftovers().empty() && ((files == old_ && count == oldCount_) ||
                                   (files == new_ && count == newCount_));
  };
  std::map<std::string, size_t> tried;
  size_t failures = 0;
  size_t successes = 0;
  for (const Case& c : cases) {
    for (size_t position = begin; position < calls_.size(); ++position) {
      SCOPED_TRACE(std::string(c.what) + " before " + Describe(position, calls_));
      std::error_code error;
      fs::remove_all(moved, error);
      fs::create_directories(dir_.Path(), error);
      Restore(old_);
      std::string touched;  // the file the other program took or changed, if any
      bool acted = false;
      HRESULT result;
      {
        FaultEnv env;
        env.Before(position, [&] {
          std::error_code ignored;
          if (c.target == kFolder) {
            if (c.replace) {
              fs::rename(dir_.Path(), moved, ignored);
              acted = !ignored && fs::create_directory(dir_.Path(), ignored);
              for (const auto& file : old_) WriteFileBytes(dir_.File(file.first), file.second);
            } else {
              // Whatever the system lets go of (Windows keeps a folder with a file open
              // in it, the save's lock).
              for (const std::string& name : files()) acted |= fs::remove(dir_.File(name), ignored);
              fs::remove(dir_.Path(), ignored);
            }
            return;
          }
          const std::vector<std::string> names = files();
          touched = calls_[position].file;
          if (c.target == kAnotherFile && !names.empty()) touched = names[position % names.size()];
          if (std::find(names.begin(), names.end(), touched) == names.end()) return;
          const std::string path = dir_.File(touched);
          acted = c.replace ? WriteFileBytes(path, "another program's bytes")
                            : fs::remove(path, ignored);
        });
        result = RunIndex();
      }
      if (!acted) continue;  // nothing there to take (or the system would not let go of it)
      ++tried[c.what];
      EXPECT_TRUE(result == S_OK || result == E_ENGINE_WRITE) << std::hex << result;
      SUCCEEDED(result) ? ++successes : ++failures;
      auto opened = lastOpen.find(touched);
      if (opened != lastOpen.end() && opened->second < position) continue;
      // Removing the folder's files removes every index file.
      if (c.target == kFolder && !c.replace && lastLook < position) continue;
      if (SUCCEEDED(result)) {
        EXPECT_TRUE(Take() == new_) << Found(0);
      }
      if (c.target == kFolder && !c.replace) continue;  // the index is gone with it
      if (c.target == kFolder) {
        // The index is the folder that was moved away, whatever the save did before it saw
        // the change.
        fs::remove_all(dir_.Path(), error);
        fs::rename(moved, dir_.Path(), error);
        ASSERT_FALSE(error) << error.message();
      }
      std::string found;
      EXPECT_TRUE(oldOrNew(&found)) << found << ", result " << std::hex << result;
    }
  }
  for (const Case& c : cases) {
    EXPECT_GT(tried[c.what], 0u) << c.what;
    std::cout << "[ faults   ] another program " << c.what << ": " << tried[c.what]
              << " positions\n";
  }
  std::cout << "[ faults   ] another program at work: " << successes << " saves succeeded, "
            << failures << " failed\n";
}

// A directory where the save must put its marker, a new file or an index file would fail
// every build at its end: it is found before the build starts and named.
TEST_F(IndexSaveTest, ADirectoryWhereTheSaveMustWriteIsNamedBeforeTheBuild) {
  PrepareOldAndNew();
  for (const char* name : {kSaveMarkerFile, "DictRoot.bin.new", "WordPos.bin.new", kFileNamesFile}) {
    Snapshot before = old_;
    before.erase(name);
    Restore(before);
    ASSERT_TRUE(fs::create_directory(dir_.File(name))) << name;
    testing::RecordingOwner owner;
    IndexEngine engine(Env::Default(), &owner);
    EXPECT_EQ(RunIndex(&engine), E_ENGINE_WRITE) << name;
    EXPECT_TRUE(owner.events.empty()) << name;
    EXPECT_EQ(engine.LastObstacle().reason, SaveObstacle::kDirectory) << name;
    EXPECT_EQ(std::string(engine.LastObstacle().path.Utf8()), dir_.File(name)) << name;
    fs::remove(dir_.File(name));
    EXPECT_TRUE(Take() == before) << name;
    EXPECT_EQ(RunIndex(&engine), S_OK) << name;
    EXPECT_EQ(engine.LastObstacle().reason, SaveObstacle::kNone) << name;
  }
}

// A load that could not open one of the six files, whichever it is, gives a partial index
// and says so.
TEST_F(IndexSaveTest, ALoadWithoutAnyOneOfTheSixFilesSaysItIsPartial) {
  PrepareOldAndNew();
  for (const char* name : kIndexFileNames) {
    Snapshot partial = old_;
    partial.erase(name);
    Restore(partial);
    IndexEngine loader(Env::Default(), nullptr);
    EXPECT_EQ(loader.Init(true), S_FALSE) << name;
  }
  Restore(old_);
  IndexEngine loader(Env::Default(), nullptr);
  EXPECT_EQ(loader.Init(true), S_OK);
  Restore({});
  EXPECT_EQ(loader.Init(true), S_FALSE);
}

// The marker's removal reaches the disk at once, after a save and after a recovery alike:
// the directory is synced right after it.
TEST_F(IndexSaveTest, TheMarkersRemovalIsSyncedAtOnce) {
  PrepareOldAndNew();
  std::vector<FaultEnv::Call> recovery;
  PendHalfDone();
  {
    FaultEnv counting;
    IndexEngine loader(Env::Default(), nullptr);
    ASSERT_EQ(loader.Init(true), S_OK);
    recovery = counting.Calls();
  }
  for (const std::vector<FaultEnv::Call>* calls : {&calls_, &recovery}) {
    size_t removals = 0;
    for (size_t i = 0; i < calls->size(); ++i) {
      const FaultEnv::Call& call = (*calls)[i];
      if (call.kind != FaultCall::kRemove || call.file != kSaveMarkerFile) continue;
      ++removals;
      ASSERT_LT(i + 1, calls->size());
      EXPECT_EQ((*calls)[i + 1].kind, FaultCall::kSyncDirectory) << Describe(i + 1, *calls);
    }
    EXPECT_EQ(removals, 1u);
  }
}

class NestedBuilds : public EngineOwner {
 public:
  HRESULT NotifyFilesFound(int32_t) override {
    if (tried_) return S_OK;
    tried_ = true;
    sameEngine = engine_->Index(kTextAndHtml);  // its roots are being scanned: left as they are
    IndexEngine other(Env::Default(), nullptr);
    otherEngine = test_->RunIndex(&other);
    otherProcess = RunHelper("index_child", {test_->docs_.Path()});
    return S_OK;
  }
  HRESULT NotifyFilesCompiled(int32_t) override { return S_OK; }

  IndexSaveTest* test_ = nullptr;
  IndexEngine* engine_ = nullptr;
  bool tried_ = false;
  HRESULT sameEngine = S_OK;
  HRESULT otherEngine = S_OK;
  int otherProcess = -1;
};

// While one build runs, a second one is refused at once, from the same engine (inside an
// event handler), from another engine of the process and from another process, and the
// first one saves exactly its own index.
TEST_F(IndexSaveTest, OneBuildAtATime) {
  PrepareOldAndNew();
  NestedBuilds owner;
  IndexEngine engine(Env::Default(), &owner);
  owner.test_ = this;
  owner.engine_ = &engine;
  EXPECT_EQ(RunIndex(&engine), S_OK);
  EXPECT_EQ(owner.sameEngine, E_ENGINE_BUSY);
  EXPECT_EQ(owner.otherEngine, E_ENGINE_BUSY);
  EXPECT_EQ(owner.otherProcess, testing::kChildBusy);
  EXPECT_TRUE(Take() == new_);
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_EQ(engine.GetFileTable()->Count(), newCount_);
  // The lock goes with the build.
  EXPECT_EQ(RunHelper("index_child", {docs_.Path()}), testing::kChildSaved);
  EXPECT_EQ(RunIndex(), S_OK);
}

// A scanner that holds a file for a moment only delays the save: creating a new file or
// a scratch list and renaming over an old file are tried again. One that keeps holding it
// fails the save after a bounded number of attempts, the old index kept; a failure of
// another kind is not tried again.
TEST_F(IndexSaveTest, FilesHeldForAMomentDelayTheSaveAndFilesHeldForGoodFailIt) {
  PrepareOldAndNew();
  const std::string newDictionary = std::string(kDictionaryEntriesFile) + kNewFileSuffix;
  const std::string newPostings = std::string(kPostingsFile) + kNewFileSuffix;
  const struct {
    FaultCall kind;
    std::string file;
  } held[] = {
      {FaultCall::kCreate, newDictionary},
      {FaultCall::kCreate, kTextListFile},
      {FaultCall::kRename, newPostings},  // the rename of the new file over WordMap.bin
  };
  auto attempts = [](const FaultEnv& env, FaultCall kind, const std::string& file) {
    size_t n = 0;
    for (const FaultEnv::Call& call : env.Calls()) n += call.kind == kind && call.file == file;
    return n;
  };
  for (const auto& h : held) {
    SCOPED_TRACE(std::string(FaultCallName(h.kind)) + " " + h.file);
    Restore(old_);
    {
      FaultEnv env;
      env.HoldShared(h.kind, h.file, 3);
      EXPECT_EQ(RunIndex(), S_OK);
      EXPECT_EQ(attempts(env, h.kind, h.file), 4u);
    }
    EXPECT_TRUE(Take() == new_);
    Restore(old_);
    {
      FaultEnv env;
      env.HoldShared(h.kind, h.file, -1);
      HRESULT result = RunIndex();
      const size_t tried = attempts(env, h.kind, h.file);
      // A rename that fails after the marker puts the old files back.
      EXPECT_EQ(result, E_ENGINE_WRITE);
      EXPECT_TRUE(Take() == old_);
      EXPECT_TRUE(Leftovers().empty());
      EXPECT_EQ(tried, 1u + kSharingRetries);
    }
    Restore(old_);
    {
      FaultEnv env;
      env.FailAll(h.kind, h.file);
      RunIndex();
      EXPECT_EQ(attempts(env, h.kind, h.file), 1u);
    }
  }
}

#ifdef _WIN32
// The same with a real holder: a handle that shares nothing, opened on the old index file
// right before it is moved aside and closed a moment later, as a scanner does.
TEST_F(IndexSaveTest, AnOldFileOpenedWithoutSharingOnlyDelaysTheRenameOverIt) {
  PrepareOldAndNew();
  HANDLE holder = INVALID_HANDLE_VALUE;
  std::thread release;
  {
    FaultEnv env;
    env.BeforeCall(FaultCall::kRename, kPostingsFile, [&] {
      if (holder != INVALID_HANDLE_VALUE || release.joinable()) return;
      holder = CreateFileA(dir_.File(kPostingsFile).c_str(), GENERIC_READ, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      release = std::thread([&] {
        Sleep(150);
        CloseHandle(holder);
      });
    });
    EXPECT_EQ(RunIndex(), S_OK);
    release.join();
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    size_t renames = 0;
    for (const FaultEnv::Call& call : env.Calls()) {
      renames += call.kind == FaultCall::kRename && call.file == kPostingsFile;
    }
    EXPECT_GT(renames, 1u);  // the held file refused the first rename
  }
  EXPECT_TRUE(Take() == new_);
  EXPECT_TRUE(Leftovers().empty());
}
#endif

}  // namespace
}  // namespace quorbix
