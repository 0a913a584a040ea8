// The index directory's locks, taken on lock files inside it, so that every spelling of
// the folder meets the same lock and only the folder's owner can make one. The build lock
// admits one index build into the directory at a time; the files lock keeps a load from
// reading files that a save is replacing. A process that ends lets go of both.
#pragma once

#include <cstdint>

#include "engine/platform/env.h"
#include "engine/platform/hresult.h"
#include "engine/store/index_location.h"

namespace quorbix {

class IndexLock {
 public:
  enum Kind { kBuild, kFiles };

  // Takes kind's lock of location's directory through env (borrowed, must outlive the
  // lock), creating the directory when it is missing, and trying again for up to waitMs
  // milliseconds while another holder (this process included) has it.
  IndexLock(Env* env, const IndexLocation& location, Kind kind, uint32_t waitMs);
  // Lets go of the lock if it was taken.
  ~IndexLock();

  IndexLock(const IndexLock&) = delete;
  IndexLock& operator=(const IndexLock&) = delete;

  bool Held() const { return lock_ != nullptr; }
  // S_OK when held; E_ENGINE_BUSY when another holder kept it; E_ENGINE_WRITE when the
  // directory or its lock file could not be made or locked at all.
  HRESULT Result() const { return result_; }
  // True when the lock was not taken because the index directory is missing and could not
  // be made: there is nothing in it to guard.
  bool DirectoryMissing() const { return directoryMissing_; }

 private:
  Env* env_;
  FileLock* lock_ = nullptr;
  HRESULT result_ = E_ENGINE_WRITE;
  bool directoryMissing_ = false;
};

}  // namespace quorbix
