// The engine's own files in a folder whose name the ANSI code page cannot spell (a profile
// named in Chinese on a Western Windows): every character of the folder reaches the file
// calls, and the index, the search and the result page work there.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/index_engine.h"
#include "engine/platform/env.h"
#include "engine/readers/document_types.h"
#include "engine/store/formats.h"
#include "engine/store/index_location.h"
#include "engine/store/record_file.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

using testing::ScopedTempDir;

// "Index", Chinese, then "Lodz" with its Polish letters: none of them in Windows-1252.
constexpr char kForeignName[] = "\xE7\xB4\xA2\xE5\xBC\x95 \xC5\x81\xC3\xB3\x64\xC5\xBA";

#ifdef _WIN32
std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size() + 1, L'\0');
  const int units =
      MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
  wide.resize(units > 0 ? static_cast<size_t>(units - 1) : 0);
  return wide;
}
#endif

// Sets variable name to utf8 with every character of it, for this process's lifetime of
// the object; removes it afterwards.
class ScopedPathVariable {
 public:
  ScopedPathVariable(const char* name, const std::string& utf8) : name_(name) {
#ifdef _WIN32
    SetEnvironmentVariableW(Wide(name_).c_str(), Wide(utf8).c_str());
#else
    setenv(name, utf8.c_str(), 1);
#endif
  }
  ~ScopedPathVariable() { Env::Default()->SetVariable(name_.c_str(), nullptr); }

 private:
  std::string name_;
};

// The platform's environment, noting the path of every call on the engine's own files.
class OwnPathRecorder : public EnvWrapper {
 public:
  OwnPathRecorder() : EnvWrapper(Env::Default()) {}

  FILE* OpenOwnStream(const OwnPath& path, const char* mode) override {
    return Target()->OpenOwnStream(Note(path), mode);
  }
  File* OpenOwnFile(const OwnPath& path, FileMode mode) override {
    return Target()->OpenOwnFile(Note(path), mode);
  }
  bool FileExists(const OwnPath& path) override { return Target()->FileExists(Note(path)); }
  PathKind Examine(const OwnPath& path) override { return Target()->Examine(Note(path)); }
  bool RenameFile(const OwnPath& from, const OwnPath& to) override {
    return Target()->RenameFile(Note(from), Note(to));
  }
  bool RemoveFile(const OwnPath& path) override { return Target()->RemoveFile(Note(path)); }
  bool MakeDirectory(const OwnPath& path) override { return Target()->MakeDirectory(Note(path)); }
  FileLock* TryLock(const OwnPath& path, bool* held) override {
    return Target()->TryLock(Note(path), held);
  }
  bool OwnDirectoryIdentity(const OwnPath& path, FileIdentity* id) override {
    return Target()->OwnDirectoryIdentity(Note(path), id);
  }

  std::vector<std::string> Paths() {
    std::lock_guard<std::mutex> hold(mutex_);
    return paths_;
  }

 private:
  const OwnPath& Note(const OwnPath& path) {
    std::lock_guard<std::mutex> hold(mutex_);
    paths_.push_back(path.Utf8());
    return path;
  }

  std::mutex mutex_;
  std::vector<std::string> paths_;
};

TEST(OwnPathTest, AnIndexFolderOutsideTheCodePageServesTheBuildTheSearchAndThePage) {
  ScopedTempDir base;
  ScopedTempDir docs;
  ASSERT_TRUE(testing::WriteFileBytes(docs.File("note.txt"), "alpha beta\r\n"));
  const std::string folder = base.File(kForeignName);  // the base path is ASCII
  ScopedPathVariable variable(IndexLocation::kVariable, folder);
  OwnPathRecorder env;
  {
    IndexEngine engine(&env, nullptr);
    ASSERT_EQ(engine.AddIndexPath(docs.Path().c_str()), S_OK);
    ASSERT_EQ(engine.Index(kTextMask), S_OK);
    EXPECT_EQ(std::string(engine.Location().Directory().Utf8()), folder + kPathSeparator);
  }
  IndexEngine engine(&env, nullptr);
  ASSERT_EQ(engine.Init(true), S_OK);
  ASSERT_EQ(engine.InitSearch("alpha"), S_OK);
  ASSERT_EQ(engine.ExecuteSearch(), S_OK);
  ASSERT_EQ(engine.Results().size(), 1u);
  const std::string page = folder + kPathSeparator + "page.rtf";
  ASSERT_EQ(engine.CreateRTF(OwnPath(page), 0, 20), S_OK);

  // Every call reached the folder by its own name: nothing was lost on the way to '?' or a
  // look-alike, which would name no folder (or another one).
  const std::vector<std::string> paths = env.Paths();
  EXPECT_FALSE(paths.empty());
  for (const std::string& path : paths) {
    EXPECT_EQ(path.compare(0, folder.size(), folder), 0) << path;
    EXPECT_EQ(path.find('?'), std::string::npos) << path;
  }
  for (const char* name : kIndexFileNames) {
    EXPECT_TRUE(env.FileExists(OwnPath(folder + kPathSeparator + name))) << name;
  }
#ifdef _WIN32
  EXPECT_NE(GetFileAttributesW(Wide(folder).c_str()), INVALID_FILE_ATTRIBUTES);
  const std::string written = testing::ReadFileBytes(Wide(page));
#else
  const std::string written = testing::ReadFileBytes(page);
#endif
  EXPECT_NE(written.find("note.txt"), std::string::npos);
}

#ifdef _WIN32
// What the wide calls take is counted in UTF-16 units, not in bytes: a folder of Chinese
// characters far longer than 259 bytes works, and a path past 259 units is refused as too
// long rather than cut.
TEST(OwnPathTest, PathsAreMeasuredAsTheWideCallsTakeThem) {
  ScopedTempDir base;
  std::string chinese;
  for (int i = 0; i < 120; ++i) chinese += "\xE5\xAD\x97";  // 360 bytes, 120 units
  const struct {
    std::string name;
    bool fits;
  } cases[] = {{chinese, true}, {std::string(240, 'x'), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.size());
    const OwnPath folder(base.File(c.name));
    const IndexLocation location(folder);
    ASSERT_FALSE(location.Directory().empty());  // within the bound of bytes either way
    EXPECT_EQ(Env::Default()->MakeDirectory(folder), c.fits);
    RecordFile file(Env::Default(), location);
    EXPECT_EQ(file.Create("DictRoot.bin"), c.fits ? S_OK : E_ENGINE_WRITE);
    if (!c.fits) {
      EXPECT_EQ(file.LastError(), ENAMETOOLONG);
    }
    EXPECT_EQ(file.Close(), S_OK);
  }
}
#endif

}  // namespace
}  // namespace quorbix
