// Where the index lives and who may lock it: the user's own folder (or the one the
// variable names), an index of the Windows folder read but never written, and locks that
// every spelling of one folder meets while other folders build side by side.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/index_engine.h"
#include "engine/store/formats.h"
#include "engine/store/index_location.h"
#include "engine/store/index_lock.h"
#include "engine/store/record_file.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_env.h"
#include "tests/support/test_env.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quorbix {
namespace {

namespace fs = std::filesystem;

using testing::FakeEnv;
using testing::FileExists;
using testing::ReadFileBytes;
using testing::RunHelper;
using testing::ScopedIndexDirectory;
using testing::ScopedTempDir;
using testing::ScopedVariable;
using testing::WriteFileBytes;

constexpr int32_t kTextAndHtml = kTextMask | kHtmlMask;

// Every file of dir by name, with its bytes.
std::map<std::string, std::string> Contents(const std::string& dir) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  }
  return files;
}

#ifdef _WIN32
#define SEP "\\"
#else
#define SEP "/"
#endif

// The variable names the directory; without it the directory is the program's folder in
// the user's own data folder. The Windows folder ("windir") never is.
TEST(IndexLocationResolveTest, IndexDirectoryIsTheVariableOrTheUsersOwnFolder) {
#define DATA SEP "Users" SEP "ann" SEP "AppData" SEP "Local"
  struct Case {
    const char* variable;    // null: unset
    const char* dataFolder;  // "": the user's folder cannot be told
    const char* directory;
  } cases[] = {
      {nullptr, DATA, DATA SEP "Quorbix PC Search" SEP},
      {"", DATA SEP, DATA SEP "Quorbix PC Search" SEP},
      {SEP "idx", DATA, SEP "idx" SEP},
      {SEP "idx" SEP, "", SEP "idx" SEP},
      {nullptr, "", ""},
  };
  ScopedVariable windir("windir", SEP "WINDOWS");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable ? c.variable : "(unset)") + " / " + c.dataFolder);
    FakeEnv env;
    env.SetUserDataFolder(c.dataFolder);
    ScopedVariable variable(IndexLocation::kVariable, c.variable);
    const IndexLocation location = IndexLocation::Resolve(&env);
    RecordFile file(&env, location);
    EXPECT_STREQ(location.Directory().Utf8(), c.directory);
    OwnPath path;
    if (c.directory[0] == '\0') {
      EXPECT_FALSE(location.PathOf("FileMap.bin", &path));
      EXPECT_EQ(file.Create("FileMap.bin"), E_ENGINE_WRITE);
      continue;
    }
    ASSERT_TRUE(location.PathOf("FileMap.bin", &path));
    EXPECT_EQ(std::string(path.Utf8()), std::string(c.directory) + "FileMap.bin");
  }
#undef DATA
}

class IndexLocationTest : public ::testing::Test {
 public:
  // Indexes documents (name, content) into the index directory in force.
  HRESULT Build(const std::map<std::string, std::string>& documents) {
    ScopedTempDir docs;
    for (const auto& file : documents) {
      EXPECT_TRUE(WriteFileBytes(docs.File(file.first), file.second));
    }
    IndexEngine engine(Env::Default(), nullptr);
    engine.AddIndexPath(docs.Path().c_str());
    return engine.Index(kTextAndHtml);
  }
  uint16_t LoadCount(HRESULT* result = nullptr) {
    IndexEngine loader(Env::Default(), nullptr);
    HRESULT loaded = loader.Init(true);
    if (result != nullptr) *result = loaded;
    EXPECT_TRUE(SUCCEEDED(loaded)) << std::hex << loaded;
    return loader.GetFileTable()->Count();
  }
  // The index directory the engine takes when no variable names one: the program's folder
  // in user_, with an earlier version's index (two documents) in windows_.
  void UseOwnFolderWithAnIndexInTheWindowsFolder() {
    {
      ScopedVariable variable(IndexLocation::kVariable, windows_.Path().c_str());
      ASSERT_EQ(Build({{"a.txt", "alpha beta"}, {"b.htm", "<p>gamma</p>"}}), S_OK);
    }
    windowsFiles_ = Contents(windows_.Path());
    env_.SetUserDataFolder(user_.Path());
  }
  std::string OwnFolder() const { return user_.File(IndexLocation::kFolderName); }

  ScopedTempDir user_;
  ScopedTempDir windows_;
  std::map<std::string, std::string> windowsFiles_;
  FakeEnv env_;
  ScopedVariable unset_{IndexLocation::kVariable, nullptr};
  ScopedVariable windir_{"windir", windows_.Path().c_str()};
};

// The user's folder is made on first need and holds everything a build writes; an index
// in the Windows folder is loaded while the user's folder has none, and the first save
// goes to the user's folder without writing or removing a file of the Windows folder.
TEST_F(IndexLocationTest, WindowsFolderIndexIsReadUntilTheFirstSaveIntoTheOwnFolder) {
  UseOwnFolderWithAnIndexInTheWindowsFolder();
  EXPECT_FALSE(FileExists(OwnFolder()));
  HRESULT loaded = S_OK;
  EXPECT_EQ(LoadCount(&loaded), 2u);
  EXPECT_EQ(loaded, S_OK);
  EXPECT_TRUE(fs::is_directory(OwnFolder()));

  ASSERT_EQ(Build({{"c.txt", "delta"}, {"d.txt", "epsilon"}, {"e.txt", "zeta"}}), S_OK);
  for (const char* name : kIndexFileNames) {
    EXPECT_TRUE(FileExists(OwnFolder() + kPathSeparator + name)) << name;
  }
  EXPECT_EQ(Contents(windows_.Path()), windowsFiles_);
  EXPECT_EQ(LoadCount(), 3u);  // the own folder's index from now on
  EXPECT_EQ(Contents(windows_.Path()), windowsFiles_);
}

// The Windows folder's index is taken only where the own folder has no index at all and
// the variable names no folder, and never when an unfinished save there left it mixed.
TEST_F(IndexLocationTest, WindowsFolderIndexIsTakenOnlyInPlaceOfNone) {
  UseOwnFolderWithAnIndexInTheWindowsFolder();
  struct Case {
    const char* what;
    const char* ownFile;      // a file put into the own folder first, or null
    const char* windowsFile;  // a file put into the Windows folder first, or null
    bool named;               // the variable names the own folder
    uint16_t count;
  } cases[] = {
      {"nothing of its own", nullptr, nullptr, false, 2},
      {"a position file of its own", kPositionsFile, nullptr, false, 0},
      {"the folder named by the variable", nullptr, nullptr, true, 0},
      {"an unfinished save in the Windows folder", nullptr, kSaveMarkerFile, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code error;
    fs::remove_all(OwnFolder(), error);
    fs::create_directory(OwnFolder());
    fs::remove(windows_.File(kSaveMarkerFile), error);
    if (c.ownFile != nullptr) WriteFileBytes(OwnFolder() + kPathSeparator + c.ownFile, "");
    if (c.windowsFile != nullptr) WriteFileBytes(windows_.File(c.windowsFile), "");
    ScopedVariable named(IndexLocation::kVariable, c.named ? OwnFolder().c_str() : nullptr);
    EXPECT_EQ(LoadCount(), c.count);
  }
}

// A 32-bit predecessor under UAC's file virtualization wrote its index into the user's
// VirtualStore copy of the Windows folder, and read that copy in place of the Windows
// folder's own: it is taken first, unless a save left it unfinished.
TEST_F(IndexLocationTest, VirtualStoreCopyOfTheWindowsFolderIsReadBeforeTheWindowsFolder) {
  UseOwnFolderWithAnIndexInTheWindowsFolder();
  const std::string windows = windows_.Path();
  const std::string belowDrive = windows.size() > 1 && windows[1] == ':' ? windows.substr(2) : windows;
  const std::string store = user_.File("VirtualStore") + belowDrive;
  fs::create_directories(store);
  {
    ScopedVariable variable(IndexLocation::kVariable, store.c_str());
    ASSERT_EQ(Build({{"v1.txt", "one"}, {"v2.txt", "two"}, {"v3.txt", "three"}}), S_OK);
  }
  EXPECT_EQ(LoadCount(), 3u);
  ASSERT_TRUE(WriteFileBytes(store + kPathSeparator + kSaveMarkerFile, ""));
  EXPECT_EQ(LoadCount(), 2u);  // the Windows folder's own
  EXPECT_EQ(Contents(windows_.Path()), windowsFiles_);
}

// The own folder whose parent is gone cannot be made: a load reads what there is, a build
// fails as a write failure at once, never as busy.
TEST_F(IndexLocationTest, AnOwnFolderThatCannotBeMadeFailsBuildsAsAWriteFailure) {
  UseOwnFolderWithAnIndexInTheWindowsFolder();
  env_.SetUserDataFolder(user_.File("gone"));
  EXPECT_EQ(LoadCount(), 2u);
  EXPECT_EQ(Build({{"c.txt", "delta"}}), E_ENGINE_WRITE);
  EXPECT_FALSE(FileExists(user_.File("gone")));
  EXPECT_EQ(Contents(windows_.Path()), windowsFiles_);
}

// The ways one folder can be spelt, each as a path to put in the variable.
std::vector<std::string> Spellings(const ScopedTempDir& dir, const ScopedTempDir& links) {
  std::vector<std::string> spellings = {dir.Path(), dir.Path() + kPathSeparator,
                                        dir.Path() + kPathSeparator + "."};
  std::error_code error;
  fs::create_directory_symlink(dir.Path(), links.File("link"), error);
  if (!error) spellings.push_back(links.File("link"));
#ifdef _WIN32
  std::string forward = dir.Path();
  for (char& c : forward) c = c == '\\' ? '/' : c;
  spellings.push_back(forward);
  // Under Wine the same folder is reached through the drive that shows the Unix root.
  using UnixName = char*(__cdecl*)(const WCHAR*);
  auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (unixName != nullptr) {
    std::wstring wide(dir.Path().begin(), dir.Path().end());
    char* unix = unixName(wide.c_str());
    if (unix != nullptr) {
      std::string z = std::string("Z:") + unix;
      for (char& c : z) c = c == '/' ? '\\' : c;
      spellings.push_back(z);
      HeapFree(GetProcessHeap(), 0, unix);
    }
  }
#endif
  return spellings;
}

// However the folder is spelt, its build lock is one: a second taking is refused as busy,
// in this process and from another one, while the files lock and other folders' locks
// stay free.
TEST(IndexLockTest, EverySpellingOfOneFolderMeetsOneLock) {
  ScopedTempDir dir;
  ScopedTempDir links;
  ScopedTempDir other;
  ScopedTempDir docs;
  ASSERT_TRUE(WriteFileBytes(docs.File("a.txt"), "alpha"));
  const std::vector<std::string> spellings = Spellings(dir, links);
  ASSERT_GE(spellings.size(), 3u);
  std::cout << "[ spellings] " << spellings.size() << " ways to one folder, the last "
            << spellings.back() << "\n";
  for (const std::string& held : spellings) {
    ScopedVariable first(IndexLocation::kVariable, held.c_str());
    IndexLock build(Env::Default(), IndexLocation(OwnPath(held)), IndexLock::kBuild, 0);
    ASSERT_TRUE(build.Held()) << held;
    for (const std::string& second : spellings) {
      SCOPED_TRACE(held + " then " + second);
      ScopedVariable variable(IndexLocation::kVariable, second.c_str());
      const IndexLocation location{OwnPath(second)};
      IndexLock again(Env::Default(), location, IndexLock::kBuild, 0);
      EXPECT_EQ(again.Result(), E_ENGINE_BUSY);
      IndexLock files(Env::Default(), location, IndexLock::kFiles, 0);
      EXPECT_EQ(files.Result(), S_OK);
      IndexEngine engine(Env::Default(), nullptr);
      engine.AddIndexPath(docs.Path().c_str());
      EXPECT_EQ(engine.Index(kTextMask), E_ENGINE_BUSY);
    }
    // Another process that spells the folder in its own way is refused too.
    ScopedVariable last(IndexLocation::kVariable, spellings.back().c_str());
    EXPECT_EQ(RunHelper("index_child", {docs.Path()}), testing::kChildBusy) << held;
    // Another folder builds meanwhile, in this process and in another.
    ScopedVariable elsewhere(IndexLocation::kVariable, other.Path().c_str());
    IndexEngine engine(Env::Default(), nullptr);
    engine.AddIndexPath(docs.Path().c_str());
    EXPECT_EQ(engine.Index(kTextMask), S_OK);
    EXPECT_EQ(RunHelper("index_child", {docs.Path()}), testing::kChildSaved);
  }
}

// The platform's environment, recording the path of every lock asked for.
class LockPathEnv : public EnvWrapper {
 public:
  LockPathEnv() : EnvWrapper(Env::Default()) { Env::SetDefaultForTesting(this); }
  ~LockPathEnv() override { Env::SetDefaultForTesting(nullptr); }
  FileLock* TryLock(const OwnPath& path, bool* held) override {
    paths.push_back(path.Utf8());
    return Target()->TryLock(path, held);
  }
  std::vector<std::string> paths;
};

// Both locks are files of the index directory itself, whatever its name holds.
TEST(IndexLockTest, TheLocksAreFilesInTheIndexDirectory) {
  ScopedTempDir parent;
  const std::string dir = parent.File("Mixed Case \xC3\xA9");  // UTF-8, as every own path
  const IndexLocation location{OwnPath(dir)};
  LockPathEnv env;
  { IndexLock build(&env, location, IndexLock::kBuild, 0); }
  { IndexLock files(&env, location, IndexLock::kFiles, 0); }
  EXPECT_EQ(env.paths, (std::vector<std::string>{dir + kPathSeparator + kBuildLockFile,
                                                 dir + kPathSeparator + kFilesLockFile}));
  EXPECT_TRUE(env.FileExists(OwnPath(dir + kPathSeparator + kBuildLockFile)));
  EXPECT_TRUE(env.FileExists(OwnPath(dir + kPathSeparator + kFilesLockFile)));
}

// A lock file that cannot be made or locked is no holder: the build and the load report
// a write failure, at once.
TEST(IndexLockTest, ALockThatCannotBeMadeIsAWriteFailureNotBusy) {
  ScopedIndexDirectory dir;
  ScopedTempDir docs;
  ASSERT_TRUE(WriteFileBytes(docs.File("a.txt"), "alpha"));
  for (const char* name : {kBuildLockFile, kFilesLockFile}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::create_directory(dir.File(name)));  // where the lock file must go
    IndexEngine engine(Env::Default(), nullptr);
    engine.AddIndexPath(docs.Path().c_str());
    EXPECT_EQ(engine.Index(kTextMask), E_ENGINE_WRITE);
    if (std::string(name) == kFilesLockFile) {
      EXPECT_EQ(engine.Init(true), E_ENGINE_WRITE);
    }
    fs::remove(dir.File(name));
  }
  IndexEngine engine(Env::Default(), nullptr);
  engine.AddIndexPath(docs.Path().c_str());
  EXPECT_EQ(engine.Index(kTextMask), S_OK);
}

}  // namespace
}  // namespace quorbix
