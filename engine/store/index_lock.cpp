#include "engine/store/index_lock.h"

#include "engine/platform/apartment_wait.h"
#include "engine/store/formats.h"

namespace quorbix {

namespace {

constexpr uint32_t kRetryMs = 10;

}  // namespace

IndexLock::IndexLock(Env* env, const IndexLocation& location, Kind kind, uint32_t waitMs)
    : env_(env) {
  const OwnPath& dir = location.Directory();
  OwnPath path;
  if (dir.empty()) return;
  if (!env_->MakeDirectory(dir)) {
    directoryMissing_ = !env_->FileExists(dir);
    return;
  }
  if (!location.PathOf(kind == kBuild ? kBuildLockFile : kFilesLockFile, &path)) return;
  for (uint32_t waited = 0;; waited += kRetryMs) {
    bool held = false;
    lock_ = env_->TryLock(path, &held);
    if (lock_ != nullptr) {
      result_ = S_OK;
      return;
    }
    // Only a holder is worth waiting for: a lock that cannot be made stays so.
    if (!held) return;
    result_ = E_ENGINE_BUSY;
    if (waited >= waitMs) return;
    // The wait runs on the client's thread, often one of a single-threaded apartment.
    PauseDispatching(kRetryMs);
  }
}

IndexLock::~IndexLock() {
  if (lock_ != nullptr) env_->Unlock(lock_);
}

}  // namespace quorbix
