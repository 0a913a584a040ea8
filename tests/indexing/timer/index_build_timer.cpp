// Times whole index builds over a folder of documents, in either build:
//   index_build_timer DOCS INDEXDIR [--workers N] [--repeat N] [--latency-us N] [--mb-per-s N]
//       [--doctypes MASK] [--save]
// --workers sets the read-ahead worker threads (0: every document on the calling thread).
// --latency-us and --mb-per-s slow the source down: each open of a document waits for the
// latency plus its size at that bandwidth, as a cold disk or a network share would. The
// program prints one line per build: wall and CPU seconds, documents, and the peak memory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#include <time.h>
#endif

#include "engine/core/index_engine.h"
#include "engine/platform/env.h"
#include "tests/support/fake_env.h"

namespace quorbix {
namespace {

// The platform's environment, where opening a stream costs what a slow source costs.
// Installs itself for its lifetime.
class SlowEnv : public testing::FakeEnv {
 public:
  SlowEnv(long latencyMicros, double megabytesPerSecond)
      : latencyMicros_(latencyMicros), megabytesPerSecond_(megabytesPerSecond) {}

  FILE* OpenStream(const char* path, const char* mode) override {
    FILE* stream = FakeEnv::OpenStream(path, mode);
    if (stream == nullptr || strchr(mode, 'r') == nullptr) return stream;
    double micros = static_cast<double>(latencyMicros_);
    if (megabytesPerSecond_ > 0 && fseek(stream, 0, SEEK_END) == 0) {
      micros += static_cast<double>(ftell(stream)) / megabytesPerSecond_;
      fseek(stream, 0, SEEK_SET);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(micros)));
    return stream;
  }

 private:
  long latencyMicros_;
  double megabytesPerSecond_;
};

double CpuSeconds() {
#ifdef _WIN32
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
           1e7;
  };
  return seconds(kernel) + seconds(user);
#else
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
#endif
}

double PeakMegabytes() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return 0;
  return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
#else
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
#endif
}

int Run(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr,
            "usage: %s DOCS INDEXDIR [--workers N] [--repeat N] [--latency-us N] "
            "[--mb-per-s N] [--doctypes MASK] [--save]\n",
            argv[0]);
    return 2;
  }
  int workers = -1;
  int repeat = 1;
  long latency = 0;
  double bandwidth = 0;
  int32_t doctypes = kTextMask | kHtmlMask;
  bool save = false;
  for (int i = 3; i < argc; ++i) {
    std::string option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : "0";
    if (option == "--workers") {
      workers = atoi(value), ++i;
    } else if (option == "--repeat") {
      repeat = atoi(value), ++i;
    } else if (option == "--latency-us") {
      latency = atol(value), ++i;
    } else if (option == "--mb-per-s") {
      bandwidth = atof(value), ++i;
    } else if (option == "--doctypes") {
      doctypes = atoi(value), ++i;
    } else if (option == "--save") {
      save = true;
    } else {
      fprintf(stderr, "unknown option %s\n", option.c_str());
      return 2;
    }
  }
  Env::Default()->SetVariable("windir", argv[2]);
  std::unique_ptr<SlowEnv> slow;
  if (latency > 0 || bandwidth > 0) slow.reset(new SlowEnv(latency, bandwidth));

  IndexEngine engine(nullptr);
  if (workers >= 0) engine.SetReadAheadWorkers(workers);
  engine.AddIndexPath(argv[1]);
  for (int run = 0; run < repeat; ++run) {
    const double cpu = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    engine.Init(false);
    HRESULT result = engine.Build(doctypes);
    if (save && SUCCEEDED(result)) result = engine.Commit();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf(
        "build %d: wall %.3f s, cpu %.3f s, %d documents, %u files, result 0x%08lX, "
        "peak %.1f MB\n",
        run + 1, wall, CpuSeconds() - cpu, engine.DocumentsIndexed(),
        engine.GetFileTable()->Count(), static_cast<unsigned long>(result), PeakMegabytes());
  }
  return 0;
}

}  // namespace
}  // namespace quorbix

int main(int argc, char** argv) { return quorbix::Run(argc, argv); }
