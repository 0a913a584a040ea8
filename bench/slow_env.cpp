#include "bench/slow_env.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace quorbix {
namespace bench {

SlowEnv::SlowEnv(long latencyMicros, double megabytesPerSecond)
    : EnvWrapper(Env::Default()),
      latencyMicros_(latencyMicros),
      megabytesPerSecond_(megabytesPerSecond) {
  Env::SetDefaultForTesting(this);
}

SlowEnv::~SlowEnv() { Env::SetDefaultForTesting(nullptr); }

FILE* SlowEnv::OpenStream(const char* path, const char* mode) {
  FILE* stream = Target()->OpenStream(path, mode);
  if (stream == nullptr || strchr(mode, 'r') == nullptr) return stream;
  double micros = static_cast<double>(latencyMicros_);
  if (megabytesPerSecond_ > 0 && fseek(stream, 0, SEEK_END) == 0) {
    micros += static_cast<double>(ftell(stream)) / megabytesPerSecond_;
    fseek(stream, 0, SEEK_SET);
  }
  std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(micros)));
  return stream;
}

}  // namespace bench
}  // namespace quorbix
