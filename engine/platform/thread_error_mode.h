// The error mode of one thread while the engine works on it: no "No disk" or "drive not
// ready" box for a drive that a file call touches, which would wait for a click that an
// unseen thread never gets. The mode is the thread's own and is put back afterwards; the
// client's process-wide mode is never changed. Elsewhere there are no such boxes.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace quorbix {

class ScopedThreadErrorMode {
 public:
#ifdef _WIN32
  // Critical-error and open-file boxes off for the calling thread.
  ScopedThreadErrorMode() {
    active_ =
        SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_) != 0;
  }
  // The thread's mode as it was.
  ~ScopedThreadErrorMode() {
    if (active_) SetThreadErrorMode(previous_, nullptr);
  }
#else
  // Nothing to set; user-provided so that a scope holding one reads the same on every build.
  ScopedThreadErrorMode() {}
  ~ScopedThreadErrorMode() {}
#endif
  ScopedThreadErrorMode(const ScopedThreadErrorMode&) = delete;
  ScopedThreadErrorMode& operator=(const ScopedThreadErrorMode&) = delete;

#ifdef _WIN32
 private:
  DWORD previous_ = 0;
  bool active_ = false;
#endif
};

}  // namespace quorbix
