// An environment for tests that numbers every file call the engine makes through the
// platform layer (opening, creating, reading, writing, seeking, flushing, closing,
// renaming, removing, examining a name, syncing the directory, taking a lock) and can make
// one of them fail, cut a write short, end the process right before it or run something
// of the test's own right before it, or fail every call of a kind on one file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/env.h"

namespace quorbix {
namespace testing {

enum class FaultCall {
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kSeek,
  kFlush,
  kClose,
  kRename,
  kRemove,
  kExists,         // Examine: a failure answers kUnknown
  kSyncDirectory,  // the file is "(directory)"
  kLock,           // TryLock: a failure answers that another holder has it
};
const char* FaultCallName(FaultCall call);

enum class FaultAction {
  kFail,        // the call does nothing and fails
  kCut,         // a write puts half its bytes down and fails; other calls fail
  kEndProcess,  // the process is killed before the call, as by the task manager
};

// The exit code of a Windows process that a kEndProcess fault ended.
constexpr int kEndedExitCode = 86;

// Installs itself as Env::Default() for its lifetime (one at a time).
class FaultEnv : public EnvWrapper {
 public:
  struct Call {
    FaultCall kind;
    std::string file;  // the last component of the path
  };

  FaultEnv();
  ~FaultEnv() override;
  FaultEnv(const FaultEnv&) = delete;
  FaultEnv& operator=(const FaultEnv&) = delete;

  // Applies action to call number position (0 is the first call seen from now on).
  void Arm(size_t position, FaultAction action);
  // Runs hook right before call number position (counted as Arm counts), which then goes
  // ahead; the hook's own file calls are not seen.
  void Before(size_t position, std::function<void()> hook);
  // Runs hook right before every call of kind on file (the last component of its path).
  void BeforeCall(FaultCall kind, const std::string& file, std::function<void()> hook);
  // Every call of kind on file (the last component of its path) fails from now on.
  void FailAll(FaultCall kind, const std::string& file);
  // The next times calls of kind on file fail as when another program holds the file
  // (a sharing violation: errno EACCES); every one when times is negative.
  void HoldShared(FaultCall kind, const std::string& file, int times);
  // The calls seen so far, in order.
  const std::vector<Call>& Calls() const { return calls_; }
  // True once the armed fault was applied.
  bool Injected() const { return injected_; }

  File* OpenFile(const char* path, FileMode mode) override;
  File* OpenOwnFile(const OwnPath& path, FileMode mode) override;
  bool RenameFile(const OwnPath& from, const OwnPath& to) override;
  bool RemoveFile(const OwnPath& path) override;
  PathKind Examine(const OwnPath& path) override;
  bool SyncDirectory(const OwnPath& dir) override;
  FileLock* TryLock(const OwnPath& path, bool* held) override;

  // Records a call; true when it must go ahead, false when it must fail (errno set).
  // *cut tells a write to put half its bytes down before failing.
  bool Proceed(FaultCall kind, const std::string& file, bool* cut = nullptr);

 private:
  // The open of path that open does, counted and failed as an open of mode.
  File* Opened(const char* path, FileMode mode, const std::function<File*()>& open);

  std::vector<Call> calls_;
  bool armed_ = false;
  size_t position_ = 0;
  FaultAction action_ = FaultAction::kFail;
  bool injected_ = false;
  bool hooked_ = false;
  size_t hookPosition_ = 0;
  std::function<void()> hook_;
  bool inHook_ = false;
  std::set<std::pair<FaultCall, std::string>> failAll_;
  std::map<std::pair<FaultCall, std::string>, int> shared_;
  std::vector<std::pair<std::pair<FaultCall, std::string>, std::function<void()>>> callHooks_;
};

}  // namespace testing
}  // namespace quorbix
