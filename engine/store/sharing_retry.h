// Scanners and other indexers hold a file open for a moment. Creating a file, or renaming
// over one, that such a program holds fails with a sharing violation or access denied
// (errno EACCES for both); the call is tried again for about half a second in all before
// its failure stands. The pauses dispatch what is sent to a thread of a single-threaded
// apartment (the client's, during a build or an init).
#pragma once

#include <cerrno>

#include "engine/platform/apartment_wait.h"

namespace quorbix {

constexpr int kSharingRetries = 10;
constexpr int kSharingPauseMs = 50;

// Calls attempt (true on success, errno saying why on failure) until it succeeds, fails
// for another reason, or has been tried again kSharingRetries times kSharingPauseMs apart.
// retryable(), called after each EACCES, may rule the failure out as no sharing (a
// directory where the file must go). errno stays that of the last failure.
template <typename Attempt, typename Retryable>
bool RetryWhileShared(Attempt attempt, Retryable retryable) {
  for (int retry = 0;; ++retry) {
    errno = 0;
    if (attempt()) return true;
    const int error = errno;
    if (error != EACCES || retry == kSharingRetries || !retryable()) {
      errno = error;
      return false;
    }
    PauseDispatching(kSharingPauseMs);
  }
}

}  // namespace quorbix
