#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/platform/env.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

using testing::ScopedTempDir;
namespace fs = std::filesystem;

bool AllZero(const FileIdentity& id) {
  static const uint8_t kZero[sizeof(id.file)] = {};
  return memcmp(id.file, kZero, sizeof(kZero)) == 0;
}

// Another way to reach the same directory: a link on a system that has them for everyone,
// another spelling on Windows (whose links need a privilege).
std::string OtherSpellingOf(const std::string& dir, const ScopedTempDir& temp) {
#ifdef _WIN32
  (void)temp;
  std::string other = dir;
  for (char& c : other) {
    if (c == '\\') c = '/';
  }
  return other + "/./";
#else
  std::string link = temp.File("link");
  return symlink(dir.c_str(), link.c_str()) == 0 ? link : std::string();
#endif
}

TEST(DirectoryIdentityTest, SameDirectoryByAnyPathAndDifferentDirectoriesApart) {
  ScopedTempDir temp;
  fs::create_directories(temp.File("a"));
  fs::create_directories(temp.File("b"));
  Env* env = Env::Default();
  FileIdentity a, b, again;
  ASSERT_TRUE(env->DirectoryIdentity(temp.File("a").c_str(), &a));
  ASSERT_TRUE(env->DirectoryIdentity(temp.File("b").c_str(), &b));
  EXPECT_FALSE(AllZero(a));
  EXPECT_FALSE(a == b);
  std::string other = OtherSpellingOf(temp.File("a"), temp);
  ASSERT_FALSE(other.empty());
  ASSERT_TRUE(env->DirectoryIdentity(other.c_str(), &again));
  EXPECT_TRUE(again == a);
  EXPECT_FALSE(env->DirectoryIdentity(temp.File("missing").c_str(), &again));
}

#ifdef _WIN32
// Where the volume gives the 128-bit number, that one is the identity.
TEST(DirectoryIdentityTest, WideFileNumberWhereTheVolumeGivesOne) {
  ScopedTempDir temp;
  HANDLE dir = CreateFileA(temp.Path().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(dir, INVALID_HANDLE_VALUE);
  struct {
    ULONGLONG volume;
    BYTE identifier[16];
  } wide;
  const bool offered =
      GetFileInformationByHandleEx(dir, static_cast<FILE_INFO_BY_HANDLE_CLASS>(18), &wide,
                                   sizeof(wide)) != 0;
  BY_HANDLE_FILE_INFORMATION narrow;
  ASSERT_TRUE(GetFileInformationByHandle(dir, &narrow));
  CloseHandle(dir);
  FileIdentity id;
  ASSERT_TRUE(Env::Default()->DirectoryIdentity(temp.Path().c_str(), &id));
  static const BYTE kZero[16] = {};
  if (offered && memcmp(wide.identifier, kZero, 16) != 0) {
    EXPECT_EQ(id.volume, wide.volume);
    EXPECT_EQ(memcmp(id.file, wide.identifier, 16), 0);
  } else {
    const uint64_t number = (static_cast<uint64_t>(narrow.nFileIndexHigh) << 32) | narrow.nFileIndexLow;
    EXPECT_EQ(id.volume, narrow.dwVolumeSerialNumber);
    EXPECT_EQ(memcmp(id.file, &number, 8), 0);
  }
}
#endif

}  // namespace
}  // namespace quorbix
