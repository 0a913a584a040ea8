// An environment for timing builds from a slow source: the platform's own, except that
// each opening of a document for reading waits for a fixed latency plus the document's size
// at a given bandwidth, as a cold disk or a network share would.
#pragma once

#include <cstdio>

#include "engine/platform/env.h"

namespace quorbix {
namespace bench {

// Installs itself as Env::Default() for its lifetime (one at a time).
class SlowEnv : public EnvWrapper {
 public:
  // Each opening for reading waits latencyMicros plus the size at megabytesPerSecond (0:
  // no wait for the size).
  SlowEnv(long latencyMicros, double megabytesPerSecond);
  ~SlowEnv() override;
  SlowEnv(const SlowEnv&) = delete;
  SlowEnv& operator=(const SlowEnv&) = delete;

  FILE* OpenStream(const char* path, const char* mode) override;

 private:
  long latencyMicros_;
  double megabytesPerSecond_;
};

}  // namespace bench
}  // namespace quorbix
