// The error mode of one thread of the engine's own: no "No disk" or "drive not ready" box
// for a drive a file call touches, which would wait for a click that an unseen thread never
// gets. The client's own threads and its process-wide mode stay as the client set them.
#pragma once

#include <windows.h>

namespace quorbix {

class ScopedThreadErrorMode {
 public:
  // Critical-error and open-file boxes off for the calling thread.
  ScopedThreadErrorMode() {
    active_ = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_) != 0;
  }
  // The thread's mode as it was.
  ~ScopedThreadErrorMode() {
    if (active_) SetThreadErrorMode(previous_, nullptr);
  }
  ScopedThreadErrorMode(const ScopedThreadErrorMode&) = delete;
  ScopedThreadErrorMode& operator=(const ScopedThreadErrorMode&) = delete;

 private:
  DWORD previous_ = 0;
  bool active_ = false;
};

}  // namespace quorbix
