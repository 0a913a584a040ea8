// The existence check against drives that do not answer: a share that is gone, a server
// asleep, a card reader without its card. Each drive of a check is asked once, and the
// documents of one that does not answer are not found without a query of their own.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/env.h"
#include "engine/search/presence_check.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

using testing::ScopedTempDir;
using testing::WriteFileBytes;

// The platform's environment with some drives that never answer, every drive local or
// remote as set, and a record of what was asked. With errorModes, the calling thread's
// error mode is noted at each file query.
class DeadDriveEnv : public EnvWrapper {
 public:
  explicit DeadDriveEnv(std::set<std::string> dead)
      : EnvWrapper(Env::Default()), dead_(std::move(dead)) {}
  DeadDriveEnv(const DeadDriveEnv&) = delete;
  DeadDriveEnv& operator=(const DeadDriveEnv&) = delete;

  void SetRemote(bool remote) { remote_ = remote; }

  bool DriveAnswers(const char* root, uint32_t withinMs) override {
    std::lock_guard<std::mutex> hold(mutex_);
    ++drivesAsked[root];
    bounds.insert(withinMs);
    NoteErrorMode();
    return dead_.count(root) == 0 && Target()->DriveAnswers(root, withinMs);
  }
  DriveKind DriveKindOf(const char* root) override {
    return remote_ ? DriveKind::kRemote : Target()->DriveKindOf(root);
  }
  PathProbe ProbePath(const char* path) override {
    Note(path);
    return Target()->ProbePath(path);
  }
  FindHandle* FindFirst(const char* pattern, FindData* data) override {
    Note(pattern);
    return Target()->FindFirst(pattern, data);
  }

  std::map<std::string, int> drivesAsked;
  std::set<uint32_t> bounds;
  std::vector<std::string> pathsAsked;
  std::set<unsigned long> errorModes;  // the threads' error modes met at the queries

 private:
  void Note(const char* path) {
    std::lock_guard<std::mutex> hold(mutex_);
    pathsAsked.push_back(path);
    NoteErrorMode();
  }
  void NoteErrorMode() {
#ifdef _WIN32
    errorModes.insert(GetThreadErrorMode());
#endif
  }

  std::set<std::string> dead_;
  bool remote_ = false;
  std::mutex mutex_;
};

#ifdef _WIN32
const char kDeadRoot[] = "Q:\\";
const char kDeadRootOtherCase[] = "q:\\";
#else
const char kDeadRoot[] = "Q:/";
const char kDeadRootOtherCase[] = "q:/";
#endif

TEST(UnreachableDriveTest, DocumentsOfADriveThatDoesNotAnswerAreNotFoundUnasked) {
  ScopedTempDir docs;
  ASSERT_TRUE(WriteFileBytes(docs.File("here.txt"), "x"));
  std::vector<std::string> paths = {docs.File("here.txt"), docs.File("gone.txt")};
  // Enough documents on the dead drive for every method of the check: one by one, and
  // whole directories listed on a network drive.
  for (int i = 0; i < 200; ++i) {
    const char* root = i % 2 == 0 ? kDeadRoot : kDeadRootOtherCase;
    paths.push_back(std::string(root) + "share" + kPathSeparator + "dir" + std::to_string(i % 7) +
                    kPathSeparator + "doc" + std::to_string(i) + ".txt");
  }
  std::vector<const char*> asked;
  for (const std::string& path : paths) asked.push_back(path.c_str());
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "network drives" : "local drives");
    DeadDriveEnv env({kDeadRoot});
    env.SetRemote(remote);
    std::vector<bool> exists;
    PresenceCheck(&env, 2).Check(asked, &exists);
    ASSERT_EQ(exists.size(), paths.size());
    EXPECT_TRUE(exists[0]);
    EXPECT_FALSE(exists[1]);
    for (size_t i = 2; i < paths.size(); ++i) EXPECT_FALSE(exists[i]) << paths[i];
    // Once each drive, in whichever case its letter came first.
    ASSERT_EQ(env.drivesAsked.size(), 2u);
    EXPECT_EQ(env.drivesAsked[kDeadRoot], 1);
    for (const auto& drive : env.drivesAsked) EXPECT_EQ(drive.second, 1) << drive.first;
    EXPECT_EQ(env.bounds, std::set<uint32_t>{PresenceCheck::kDriveAnswerMs});
    for (const std::string& path : env.pathsAsked) {
      EXPECT_NE(path[0], 'Q') << path;
      EXPECT_NE(path[0], 'q') << path;
    }
    EXPECT_FALSE(env.pathsAsked.empty());  // the live drive's documents were asked about
  }
}

#ifdef _WIN32
// A drive letter that names nothing here, for the platform's own answer.
std::string UnusedDriveRoot() {
  const DWORD drives = GetLogicalDrives();
  for (char letter = 'Z'; letter > 'C'; --letter) {
    if ((drives & (1u << (letter - 'A'))) == 0) return std::string(1, letter) + ":\\";
  }
  return std::string();
}

TEST(UnreachableDriveTest, PlatformTellsADriveThatIsNotThereFromOneThatIs) {
  ScopedTempDir docs;
  std::string unused = UnusedDriveRoot();
  ASSERT_FALSE(unused.empty());
  Env* env = Env::Default();
  EXPECT_TRUE(env->DriveAnswers(docs.Path().substr(0, 3).c_str(), PresenceCheck::kDriveAnswerMs));
  EXPECT_FALSE(env->DriveAnswers(unused.c_str(), PresenceCheck::kDriveAnswerMs));
  // A bound of nothing at all: the answer may or may not come in time, but the call returns.
  env->DriveAnswers(unused.c_str(), 0);
}

// The check's own threads, and the caller's while the check runs on it, raise no
// critical-error box; the caller's mode is its own again afterwards.
TEST(UnreachableDriveTest, ChecksQueriesRaiseNoErrorBoxesAndLeaveTheCallersModeAlone) {
  ScopedTempDir docs;
  std::vector<std::string> paths;
  for (int i = 0; i < 400; ++i) {
    paths.push_back(docs.File("doc" + std::to_string(i) + ".txt"));
    if (i % 3 == 0) {
      ASSERT_TRUE(WriteFileBytes(paths.back(), "x"));
    }
  }
  std::string unused = UnusedDriveRoot();
  ASSERT_FALSE(unused.empty());
  paths.push_back(unused + "doc.txt");
  std::vector<const char*> asked;
  for (const std::string& path : paths) asked.push_back(path.c_str());
  DWORD before = 0;
  ASSERT_TRUE(SetThreadErrorMode(0, &before));
  std::set<unsigned long> modes;
  {
    DeadDriveEnv env({});
    std::vector<bool> exists;
    PresenceCheck(&env).Check(asked, &exists);
    EXPECT_FALSE(exists.back());
    for (size_t i = 0; i + 1 < paths.size(); ++i) EXPECT_EQ(exists[i], i % 3 == 0) << paths[i];
    modes = env.errorModes;
  }
  EXPECT_EQ(GetThreadErrorMode(), 0u);
  SetThreadErrorMode(before, nullptr);
  ASSERT_FALSE(modes.empty());
  for (unsigned long mode : modes) EXPECT_NE(mode & SEM_FAILCRITICALERRORS, 0u) << mode;
}
#endif

}  // namespace
}  // namespace quorbix
