// The index directory's system-wide locks. The build lock admits one index build at a
// time, in the whole system; the files lock keeps a load from reading files that a save
// is replacing. A process that ends lets go of both.
#pragma once

#include <cstdint>

#include "engine/platform/env.h"

namespace quorbix {

class IndexLock {
 public:
  enum Kind { kBuild, kFiles };

  // Takes kind's lock of the index directory, trying again for up to waitMs milliseconds
  // while another holder (this process included) has it.
  IndexLock(Kind kind, uint32_t waitMs);
  // Lets go of the lock if it was taken.
  virtual ~IndexLock();

  IndexLock(const IndexLock&) = delete;
  IndexLock& operator=(const IndexLock&) = delete;

  bool Held() const { return lock_ != nullptr; }

 private:
  Env* env_;
  NamedLock* lock_ = nullptr;
};

}  // namespace quorbix
