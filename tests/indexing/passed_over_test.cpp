// What a build passes over and why: every file of a selected type that the roots hold and
// the index does not is counted under one reason, and the system's own folders of a drive
// root are not walked at all.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/index_engine.h"
#include "engine/indexing/index_build.h"
#include "engine/store/index_stores.h"
#include "tests/support/fake_env.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

namespace fs = std::filesystem;
using testing::FakeEnv;
using testing::ScopedIndexFolder;
using testing::ScopedTempDir;

#ifdef _WIN32
const char kDrive[] = "Q:\\";
#else
const char kDrive[] = "Q:/";
#endif

// The platform's environment through FakeEnv, where the drive Q: is the documents folder,
// some folders cannot be listed, and the system's folders are the ones a test names.
class DriveEnv : public FakeEnv {
 public:
  explicit DriveEnv(const std::string& docs) : docs_(docs) {}

  void FailListing(const std::string& folder) { unlisted_.push_back(folder); }
  // Opening the file fails as it does for a file another program holds.
  void FailOpening(const std::string& file) { unopened_.push_back(file); }
  SystemFolders system;

  FindHandle* FindFirst(const char* pattern, FindData* data) override {
    const std::string real = Real(pattern);
    for (const std::string& folder : unlisted_) {
      if (real.compare(0, folder.size(), folder) == 0 && real.size() == folder.size() + 4) {
        return nullptr;  // folder + separator + "*.*"
      }
    }
    return FakeEnv::FindFirst(real.c_str(), data);
  }
  bool DirectoryIdentity(const char* path, FileIdentity* id) override {
    return FakeEnv::DirectoryIdentity(Real(path).c_str(), id);
  }
  File* OpenFile(const char* path, FileMode mode) override {
    if (Unopened(path)) return nullptr;
    return FakeEnv::OpenFile(Real(path).c_str(), mode);
  }
  FILE* OpenStream(const char* path, const char* mode) override {
    if (Unopened(path)) return nullptr;
    return FakeEnv::OpenStream(Real(path).c_str(), mode);
  }
  void ListSystemFolders(SystemFolders* out) override { *out = system; }

 private:
  bool Unopened(const char* path) const {
    return std::find(unopened_.begin(), unopened_.end(), Real(path)) != unopened_.end();
  }
  std::string Real(const char* path) const {
    const size_t drive = sizeof(kDrive) - 1;
    if (strncmp(path, kDrive, drive) != 0) return path;
    return docs_ + kPathSeparator + (path + drive);
  }

  std::string docs_;
  std::vector<std::string> unlisted_;
  std::vector<std::string> unopened_;
};

class PassedOverTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& rel) const {
    std::string path = docs_.Path() + kPathSeparator + rel;
    std::replace(path.begin(), path.end(), '/', kPathSeparator);
    return path;
  }
  std::string OnDrive(const std::string& rel) const {
    std::string path = kDrive + rel;
    std::replace(path.begin(), path.end(), '/', kPathSeparator);
    return path;
  }
  void Write(const std::string& rel, const std::string& bytes) {
    fs::path path(Path(rel));
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << rel;
  }
  HRESULT Build(int32_t doctypes, const std::string& root) {
    EXPECT_EQ(index_.Init(indexDir_.Location(), false), S_OK);
    build_.ResetIndexPath();
    EXPECT_EQ(build_.AddIndexPath(root.c_str()), S_OK);
    return build_.Build(doctypes);
  }
  std::vector<std::string> Indexed() const {
    std::vector<std::string> names;
    for (uint32_t n = 0; n < index_.GetFileTable()->Count(); ++n) {
      const char* name = nullptr;
      index_.GetFileTable()->GetFile(n, &name);
      names.push_back(name != nullptr ? name : "");
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  int32_t Count(PassedOverReason reason) const { return build_.passedOver().Of(reason); }

  ScopedIndexFolder indexDir_;
  ScopedTempDir docs_;
  DriveEnv env_{docs_.Path()};
  IndexStores index_{&env_};
  IndexBuild build_{&index_, nullptr};
};

TEST_F(PassedOverTest, EachFileOfASelectedTypeLeftOutIsCountedUnderItsReason) {
  Write("kept.txt", "kept words");
  Write("big.txt", "x");
  env_.SetFileSize("big.txt", 0, FindDocumentFormat("big.txt")->largestFile + 1);
  Write("big.dat", "x");  // not a selected type: not counted
  env_.SetFileSize("big.dat", 0, 0xFFFFFFFFu);
  Write("online.txt", "x");
  env_.AddAttributes("online.txt", kFileAttributeRecallOnOpen);
  Write("shown.txt", "x");  // a name the code page lacks, without a short name
  env_.ShowName("shown.txt", "sh?wn.txt", "");
  Write("hidden/in.txt", "x");  // a folder named the same way is not walked
  env_.ShowName("hidden", "h?dden", "");
  Write("locked/in.txt", "x");
  env_.FailListing(Path("locked"));
  Write("held.txt", "held words");  // listed, but its text cannot be had
  env_.FailOpening(Path("held.txt"));
  // A path of 260 characters: its folders fit, the file's full path does not.
  std::string deep(120, 'd');
  Write(deep + "/" + std::string(120, 'e') + "/" + std::string(30, 'f') + ".txt", "x");
  ASSERT_EQ(Build(kTextMask, docs_.Path()), S_OK);
  EXPECT_EQ(Count(kPassedOverTooLarge), 1);
  EXPECT_EQ(Count(kPassedOverCloudOnly), 1);
  EXPECT_EQ(Count(kPassedOverUnnamed), 2);  // the file (listed, never opened) and the folder
  EXPECT_EQ(Count(kPassedOverUnopened), 1);
  EXPECT_EQ(Count(kPassedOverPathTooLong), 1);
  EXPECT_EQ(Count(kPassedOverOverLimit), 0);
  EXPECT_EQ(Count(kPassedOverSystemFolder), 0);  // not a drive's root
  EXPECT_EQ(Count(kPassedOverUnread), 1);  // held.txt; sh?wn.txt was counted as unnamed
  // kept.txt, and the entries without words of held.txt and sh?wn.txt.
  EXPECT_EQ(Indexed().size(), 3u);
}

TEST_F(PassedOverTest, DocumentsPastTheLimitAreCountedAndListsStayBounded) {
  const struct {
    int32_t limit;
    int32_t overLimit;
    int32_t textListed;  // at most IndexBuild::kListedPerDocument times the limit
  } cases[] = {{20, 0, 15}, {3, 13, 15}, {1, 15, 10}};
  for (int i = 0; i < 15; ++i) Write("t" + std::to_string(i) + ".txt", "text");
  Write("p.html", "<p>page</p>");  // the pages' pass comes before the text's
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    build_.SetDocumentLimitForTesting(c.limit);
    ASSERT_EQ(Build(kTextMask | kHtmlMask, docs_.Path()), S_OK);
    EXPECT_EQ(Count(kPassedOverOverLimit), c.overLimit);
    EXPECT_EQ(static_cast<int32_t>(Indexed().size()), 16 - c.overLimit);
    EXPECT_EQ(build_.ListCount(kTextDocument), c.textListed);
  }
}

TEST_F(PassedOverTest, SystemFoldersOfADriveRootAreNotWalked) {
  for (const char* rel : {"Windows/w.txt", "Program Files/App/p.txt", "ProgramData/d.txt",
                          "$Recycle.Bin/r.txt", "System Volume Information/s.txt",
                          "Users/ann/AppData/Local/a.txt", "Users/bob/AppData/x.txt",
                          "Users/ann/Documents/mine.txt", "Users/ann/AppData.txt",
                          "Users/AppData/shared.txt", "Data/Windows/kept.txt", "top.txt"}) {
    Write(rel, "words");
  }
  env_.system.folders = {OnDrive("Windows"), OnDrive("Program Files") + kPathSeparator,
                         OnDrive("ProgramData"), "Z:" + std::string(1, kPathSeparator) + "Other"};
  env_.system.profiles = OnDrive("Users");
  const std::vector<std::string> userFiles = {
      OnDrive("Data/Windows/kept.txt"), OnDrive("Users/AppData/shared.txt"),
      OnDrive("Users/ann/AppData.txt"), OnDrive("Users/ann/Documents/mine.txt"),
      OnDrive("top.txt")};
  ASSERT_EQ(Build(kTextMask, kDrive), S_OK);
  EXPECT_EQ(Indexed(), userFiles);
  EXPECT_EQ(Count(kPassedOverSystemFolder), 7);
  // A folder below the root is walked whole, the system's folders in it included.
  std::string below = OnDrive("Users");
  ASSERT_EQ(Build(kTextMask, below), S_OK);
  EXPECT_EQ(Indexed().size(), 5u);
  EXPECT_EQ(Count(kPassedOverSystemFolder), 0);
}

#ifdef _WIN32
// The platform names its own folders as a whole drive's build needs them: the Windows
// folder, ProgramData, and the profiles' folder in which the user's AppData lies.
TEST(SystemFoldersTest, PlatformNamesTheWindowsFolderProgramDataAndTheProfiles) {
  SystemFolders system;
  Env::Default()->ListSystemFolders(&system);
  char windows[MAX_PATH];
  ASSERT_GT(GetWindowsDirectoryA(windows, MAX_PATH), 0u);
  ASSERT_FALSE(system.folders.empty());
  EXPECT_EQ(system.folders[0], windows);
  char programData[MAX_PATH];
  ASSERT_GT(GetEnvironmentVariableA("ProgramData", programData, MAX_PATH), 0u);
  EXPECT_NE(std::find(system.folders.begin(), system.folders.end(), programData),
            system.folders.end());
  ASSERT_FALSE(system.profiles.empty());
  char appData[MAX_PATH];
  ASSERT_GT(GetEnvironmentVariableA("APPDATA", appData, MAX_PATH), 0u);
  ASSERT_EQ(_strnicmp(appData, system.profiles.c_str(), system.profiles.size()), 0) << appData;
  // ...\<profile>\AppData\Roaming: AppData one folder below the profiles' folder.
  const std::string below(appData + system.profiles.size());
  const size_t user = below.find('\\', 1);
  ASSERT_NE(user, std::string::npos) << appData;
  EXPECT_EQ(_strnicmp(below.c_str() + user, "\\AppData\\", 9), 0) << appData;
}
#endif

// An owner that, at the build's first report of documents compiled, cancels every build
// from another thread, as a front end's window would.
class CancellingOwner : public EngineOwner {
 public:
  HRESULT NotifyFilesFound(int32_t) override { return S_OK; }
  HRESULT NotifyFilesCompiled(int32_t n) override {
    if (armed && n > 0 && !cancelled) {
      std::thread([this] { cancelled = IndexEngine::CancelBuilds(); }).join();
    }
    return S_OK;
  }
  bool armed = false;
  bool cancelled = false;
};

// A cancel, from another thread, stops the build between documents: Index fails with
// E_ABORT, the saved index is loaded again, and no scratch list is left.
TEST_F(PassedOverTest, CancelledIndexKeepsTheSavedIndexAndLeavesNoScratchList) {
  for (int i = 0; i < 30; ++i) Write("doc" + std::to_string(i) + ".txt", "saved words");
  CancellingOwner owner;
  IndexEngine engine(Env::Default(), &owner);
  ASSERT_TRUE(SUCCEEDED(engine.Init(indexDir_.Location(), true)));
  ASSERT_EQ(engine.AddIndexPath(docs_.Path().c_str()), S_OK);
  ASSERT_EQ(engine.Index(kTextMask), S_OK);
  ASSERT_EQ(engine.DocumentsIndexed(), 30);
  const std::string saved = testing::ReadFileBytes(indexDir_.File("FileNames.bin"));
  ASSERT_FALSE(saved.empty());
  EXPECT_FALSE(IndexEngine::CancelBuilds());  // none running

  for (int i = 0; i < 30; ++i) Write("new" + std::to_string(i) + ".txt", "newer words");
  owner.armed = true;
  EXPECT_EQ(engine.Index(kTextMask), E_ABORT);
  EXPECT_TRUE(owner.cancelled);
  EXPECT_EQ(testing::ReadFileBytes(indexDir_.File("FileNames.bin")), saved);
  for (const char* list : {"Quorbix_001.tmp", "Quorbix_002.tmp", "Quorbix_003.tmp"}) {
    EXPECT_FALSE(testing::FileExists(indexDir_.File(list))) << list;
  }
  EXPECT_EQ(engine.GetFileTable()->Count(), 30u);  // the saved index answers again
  EXPECT_EQ(engine.InitSearch("saved"), S_OK);
  EXPECT_EQ(engine.InitSearch("newer"), E_ENGINE_WORD_NOT_FOUND);
}

}  // namespace
}  // namespace quorbix
