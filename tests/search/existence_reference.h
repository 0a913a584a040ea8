// What the search's existence check is measured against in its tests: a file search for
// each path alone, and the platform's environment with every drive a network drive on
// demand.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

#include <atomic>
#include <cstddef>

#include "engine/platform/env.h"
#include "engine/search/presence_check.h"

namespace quorbix {
namespace testing {

// The file search for path alone, as first specified: FindFirstFileA itself in the
// Windows build.
inline bool ReferenceFinds(const char* path) {
  if (path == nullptr) return false;
#ifdef _WIN32
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
#else
  return FileSearchFinds(Env::Default(), path);
#endif
}

// The platform's environment, with every drive a network drive while remote is set, and
// a count of the attribute queries, so that a test sees which way the check went.
class DriveKindEnv : public EnvWrapper {
 public:
  DriveKindEnv() : EnvWrapper(Env::Default()) {}
  DriveKindEnv(const DriveKindEnv&) = delete;
  DriveKindEnv& operator=(const DriveKindEnv&) = delete;

  void SetRemote(bool remote) { remote_ = remote; }
  size_t TakeProbeCount() { return probes_.exchange(0); }

  DriveKind DriveKindOf(const char* root) override {
    return remote_ ? DriveKind::kRemote : Target()->DriveKindOf(root);
  }
  PathProbe ProbePath(const char* path) override {
    ++probes_;
    return Target()->ProbePath(path);
  }

 private:
  bool remote_ = false;
  std::atomic<size_t> probes_{0};
};

}  // namespace testing
}  // namespace quorbix
