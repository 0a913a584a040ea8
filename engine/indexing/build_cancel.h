// The cancel of the builds running in this process. The automation object that a client
// asks to cancel is often not the one that builds: a front end builds on a thread of its
// own, in an apartment of its own, through another object that is busy in its build. So a
// cancel reaches every build of the process, through a flag that each one reads between
// documents and between folders.
#pragma once

#include <atomic>

namespace quorbix {

class BuildCancel {
 public:
  // Makes this build one that CancelAll reaches, until the object goes.
  BuildCancel();
  ~BuildCancel();
  BuildCancel(const BuildCancel&) = delete;
  BuildCancel& operator=(const BuildCancel&) = delete;

  // True once a cancel reached this build.
  bool Requested() const { return requested_.load(std::memory_order_relaxed); }
  // The flag itself, for a part of the build that reads it (borrowed for its lifetime).
  const std::atomic<bool>* Flag() const { return &requested_; }

  // Asks every build now running in this process to stop; false when none was running.
  static bool CancelAll();

 private:
  std::atomic<bool> requested_{false};
  BuildCancel* next_ = nullptr;  // in the list of running builds
};

}  // namespace quorbix
