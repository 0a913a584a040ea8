#include "tests/support/fault_env.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

#include "tests/support/test_env.h"

namespace quorbix {
namespace testing {

namespace {

[[noreturn]] void EndProcess() {
#ifdef _WIN32
  TerminateProcess(GetCurrentProcess(), kEndedExitCode);
#else
  raise(SIGKILL);
#endif
  abort();
}

class FaultFile : public File {
 public:
  FaultFile(FaultEnv* env, File* file, std::string name)
      : env_(env), file_(file), name_(std::move(name)) {}

  bool Read(void* buffer, size_t size) override {
    return env_->Proceed(FaultCall::kRead, name_) && file_->Read(buffer, size);
  }
  bool Write(const void* data, size_t size) override {
    bool cut = false;
    if (env_->Proceed(FaultCall::kWrite, name_, &cut)) return file_->Write(data, size);
    if (cut) file_->Write(data, size / 2);
    errno = ENOSPC;
    return false;
  }
  bool Seek(int64_t offset, int origin) override {
    return env_->Proceed(FaultCall::kSeek, name_) && file_->Seek(offset, origin);
  }
  bool Tell(int64_t* position) override {
    return env_->Proceed(FaultCall::kSeek, name_) && file_->Tell(position);
  }
  bool Sync() override { return env_->Proceed(FaultCall::kFlush, name_) && file_->Sync(); }
  bool Close() override {
    bool proceed = env_->Proceed(FaultCall::kClose, name_);
    bool closed = file_->Close();  // released either way, as a failed close does
    return proceed && closed;
  }

 private:
  FaultEnv* env_;
  std::unique_ptr<File> file_;
  std::string name_;
};

}  // namespace

const char* FaultCallName(FaultCall call) {
  static const char* const kNames[] = {"open",  "create", "read",   "write",  "seek",
                                       "flush", "close",  "rename", "remove", "exists",
                                       "sync directory", "lock"};
  static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(FaultCall::kLock) + 1,
                "a name for every call");
  return kNames[static_cast<int>(call)];
}

FaultEnv::FaultEnv() : EnvWrapper(Env::Default()) { Env::SetDefaultForTesting(this); }

FaultEnv::~FaultEnv() { Env::SetDefaultForTesting(nullptr); }

void FaultEnv::Arm(size_t position, FaultAction action) {
  armed_ = true;
  position_ = calls_.size() + position;
  action_ = action;
  injected_ = false;
}

void FaultEnv::Before(size_t position, std::function<void()> hook) {
  hooked_ = true;
  hookPosition_ = calls_.size() + position;
  hook_ = std::move(hook);
}

void FaultEnv::BeforeCall(FaultCall kind, const std::string& file, std::function<void()> hook) {
  callHooks_.push_back({{kind, file}, std::move(hook)});
}

void FaultEnv::FailAll(FaultCall kind, const std::string& file) { failAll_.insert({kind, file}); }

void FaultEnv::HoldShared(FaultCall kind, const std::string& file, int times) {
  shared_[{kind, file}] = times;
}

bool FaultEnv::Proceed(FaultCall kind, const std::string& file, bool* cut) {
  if (inHook_) return true;
  calls_.push_back(Call{kind, file});
  inHook_ = true;
  if (hooked_ && calls_.size() - 1 == hookPosition_) hook_();
  for (const auto& hook : callHooks_) {
    if (hook.first.first == kind && hook.first.second == file) hook.second();
  }
  inHook_ = false;
  if (failAll_.count({kind, file}) != 0) {
    errno = EIO;
    return false;
  }
  auto shared = shared_.find({kind, file});
  if (shared != shared_.end() && shared->second != 0) {
    if (shared->second > 0) --shared->second;
    errno = EACCES;
    return false;
  }
  if (!armed_ || calls_.size() - 1 != position_) return true;
  injected_ = true;
  if (action_ == FaultAction::kEndProcess) EndProcess();
  if (cut != nullptr) *cut = action_ == FaultAction::kCut;
  errno = EIO;
  return false;
}

File* FaultEnv::Opened(const char* path, FileMode mode, const std::function<File*()>& open) {
  FaultCall kind = mode == FileMode::kCreate ? FaultCall::kCreate : FaultCall::kOpen;
  std::string name = LastPathComponent(path);
  if (!Proceed(kind, name)) return nullptr;
  File* file = open();
  if (file == nullptr) return nullptr;
  return new FaultFile(this, file, name);
}

File* FaultEnv::OpenFile(const char* path, FileMode mode) {
  return Opened(path, mode, [&] { return Target()->OpenFile(path, mode); });
}

File* FaultEnv::OpenOwnFile(const OwnPath& path, FileMode mode) {
  return Opened(path.Utf8(), mode, [&] { return Target()->OpenOwnFile(path, mode); });
}

bool FaultEnv::RenameFile(const OwnPath& from, const OwnPath& to) {
  return Proceed(FaultCall::kRename, LastPathComponent(from.Utf8())) &&
         Target()->RenameFile(from, to);
}

bool FaultEnv::RemoveFile(const OwnPath& path) {
  return Proceed(FaultCall::kRemove, LastPathComponent(path.Utf8())) && Target()->RemoveFile(path);
}

PathKind FaultEnv::Examine(const OwnPath& path) {
  if (!Proceed(FaultCall::kExists, LastPathComponent(path.Utf8()))) return PathKind::kUnknown;
  return Target()->Examine(path);
}

bool FaultEnv::SyncDirectory(const OwnPath& dir) {
  return Proceed(FaultCall::kSyncDirectory, "(directory)") && Target()->SyncDirectory(dir);
}

FileLock* FaultEnv::TryLock(const OwnPath& path, bool* held) {
  if (Proceed(FaultCall::kLock, LastPathComponent(path.Utf8()))) {
    return Target()->TryLock(path, held);
  }
  *held = true;
  return nullptr;
}

}  // namespace testing
}  // namespace quorbix
