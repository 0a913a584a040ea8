// The peer benchmark's Quorbix side: builds an index, or times searches and proposals
// against one, and prints one tab-separated line per measurement for the harness
// (bench/compare.py). The same program is built natively (the core in-process) and for
// Windows (quorbix.dll through automation, run under Wine).
//
//   engine_timer build <index directory> <documents root> [--core] [--doctypes MASK]
//                [--workers N] [--no-save] [--repeat N] [--latency-us N] [--mb-per-s N]
//     build  <documents indexed>  <wall s>  <CPU s>  <peak bytes of the process>
//   engine_timer search <index directory> <page file> <runs> <seconds> <query>...
//     search  <query>  <results>  <ms of each run, comma-separated>  <results>
//   engine_timer proposals <index directory> <runs> <seconds> <prefix>...
//     proposals  <prefix>  <proposals>  <ms of each run, comma-separated>  <fetched>
//
// Each query or prefix runs once as a warm-up, then <runs> times, or fewer (at least three)
// once its runs have taken <seconds> together. When the warm-up alone takes longer than
// <seconds>, its time is the one figure. Fetching proposals stops after kFetchLimitSeconds;
// <fetched> then says how many were fetched. A failure prints "error <what>", exits with 1.
//
// A build prints one line per run (--repeat, 1 unless told). --core times the core
// in-process in the Windows build too (the native build always does). --doctypes takes the
// automation object's document type bits (1 text, 2 Word, 4 HTML; 5 unless told). Only
// the core in-process takes the rest: --workers sets the read-ahead worker threads (0:
// every document on the calling thread), --no-save leaves the index unsaved, --latency-us
// and --mb-per-s slow the source down: each opening of a document waits for the latency
// plus its size at that bandwidth, as a cold disk or a network share would.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/process_clock.h"
#include "bench/slow_env.h"
#include "bench/timed_engine.h"

namespace quorbix {
namespace bench {
namespace {

constexpr int kMinimumRuns = 3;
constexpr double kFetchLimitSeconds = 20;

// What one run of a timed operation answers: a count, -1 on a failure, and how much of it
// was done (less than count when the run stopped early).
struct Outcome {
  long count;
  long done;
};

int Fail(const std::string& what) {
  std::printf("error\t%s\n", what.c_str());
  std::fflush(stdout);
  return 1;
}

// How a build command runs, from its options.
struct BuildOptions {
  BuildSettings settings;
  bool core = false;
  int repeat = 1;
  long latencyMicros = 0;
  double megabytesPerSecond = 0;
};

// Reads the options from argv[first] on into *options; false, with *why, on a bad one.
bool ParseBuildOptions(int argc, char** argv, int first, BuildOptions* options, std::string* why) {
  for (int i = first; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--core") {
      options->core = true;
    } else if (option == "--no-save") {
      options->settings.save = false;
    } else if (i + 1 < argc && option == "--doctypes") {
      options->settings.doctypes = std::atoi(argv[++i]);
    } else if (i + 1 < argc && option == "--workers") {
      options->settings.workers = std::atoi(argv[++i]);
    } else if (i + 1 < argc && option == "--repeat") {
      options->repeat = std::atoi(argv[++i]);
    } else if (i + 1 < argc && option == "--latency-us") {
      options->latencyMicros = std::atol(argv[++i]);
    } else if (i + 1 < argc && option == "--mb-per-s") {
      options->megabytesPerSecond = std::atof(argv[++i]);
    } else {
      *why = "unknown option or missing value: " + option;
      return false;
    }
  }
#ifndef _WIN32
  options->core = true;
#endif
  const bool coreOnly = options->settings.workers >= 0 || !options->settings.save ||
                        options->latencyMicros > 0 || options->megabytesPerSecond > 0;
  if (coreOnly && !options->core) {
    *why = "--workers, --no-save, --latency-us and --mb-per-s need the core in-process (--core)";
    return false;
  }
  return true;
}

int RunBuild(TimedEngine* engine, const std::string& root, const BuildOptions& options) {
  std::unique_ptr<SlowEnv> slow;
  if (options.latencyMicros > 0 || options.megabytesPerSecond > 0) {
    slow.reset(new SlowEnv(options.latencyMicros, options.megabytesPerSecond));
  }
  for (int run = 0; run < options.repeat; ++run) {
    const double wall = WallSeconds();
    const double cpu = CpuSeconds();
    const long indexed = engine->Build(root, options.settings);
    const double wallUsed = WallSeconds() - wall;
    const double cpuUsed = CpuSeconds() - cpu;
    if (indexed < 0) return Fail("the build failed");
    std::printf("build\t%ld\t%.6f\t%.6f\t%llu\n", indexed, wallUsed, cpuUsed,
                static_cast<unsigned long long>(PeakMemoryBytes()));
    std::fflush(stdout);
  }
  return 0;
}

// Times operation on each of items as the header describes.
int RunTimed(const char* kind, const std::vector<std::string>& items, int runs, double seconds,
             const std::function<Outcome(const std::string&)>& operation) {
  for (const std::string& item : items) {
    double start = WallSeconds();
    const Outcome first = operation(item);
    const double warmUp = WallSeconds() - start;
    if (first.count < 0) return Fail(std::string(kind) + " failed: " + item);
    std::vector<double> times;
    if (warmUp > seconds || first.done < first.count) times.push_back(warmUp);
    double spent = 0;
    while (times.empty() || (static_cast<int>(times.size()) < runs &&
                             (static_cast<int>(times.size()) < kMinimumRuns || spent < seconds) &&
                             warmUp <= seconds)) {
      start = WallSeconds();
      const Outcome again = operation(item);
      times.push_back(WallSeconds() - start);
      spent += times.back();
      if (again.count != first.count || again.done != first.done) {
        return Fail(std::string(kind) + " changed: " + item);
      }
    }
    std::printf("%s\t%s\t%ld\t", kind, item.c_str(), first.count);
    for (size_t i = 0; i < times.size(); ++i) std::printf("%s%.4f", i ? "," : "", times[i] * 1000);
    std::printf("\t%ld\n", first.done);
    std::fflush(stdout);
  }
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: engine_timer build <index dir> <documents root> [--core] [--doctypes MASK]\n"
               "                    [--workers N] [--no-save] [--repeat N] [--latency-us N]\n"
               "                    [--mb-per-s N]\n"
               "       engine_timer search <index dir> <page file> <runs> <seconds> <query>...\n"
               "       engine_timer proposals <index dir> <runs> <seconds> <prefix>...\n");
  return 2;
}

int Main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string command = argv[1];
  const bool search = command == "search";
  const int fixedArguments = search ? 6 : 5;
  if (command != "build" && !search && command != "proposals") return Usage();
  if (command != "build" && argc < fixedArguments) return Usage();

  std::string why;
  BuildOptions build;
  if (command == "build" && !ParseBuildOptions(argc, argv, 4, &build, &why)) return Fail(why);
#ifdef _WIN32
  std::unique_ptr<TimedEngine> engine = build.core ? TimedEngine::CreateCore(argv[2], &why)
                                                   : TimedEngine::CreateAutomation(argv[2], &why);
#else
  std::unique_ptr<TimedEngine> engine = TimedEngine::CreateCore(argv[2], &why);
#endif
  if (!engine) return Fail(why);
  if (command == "build") return RunBuild(engine.get(), argv[3], build);

  if (!engine->Open()) return Fail("cannot load the index");
  const int runs = std::atoi(argv[fixedArguments - 2]);
  const double seconds = std::atof(argv[fixedArguments - 1]);
  const std::vector<std::string> items(argv + fixedArguments, argv + argc);
  if (search) {
    const std::string page = argv[3];
    return RunTimed("search", items, runs, seconds, [&](const std::string& query) {
      const long results = engine->Search(query, page);
      return Outcome{results, results};
    });
  }
  return RunTimed("proposals", items, runs, seconds, [&](const std::string& prefix) {
    long fetched = 0;
    const long count = engine->Proposals(prefix, WallSeconds() + kFetchLimitSeconds, &fetched);
    return Outcome{count, fetched};
  });
}

}  // namespace
}  // namespace bench
}  // namespace quorbix

int main(int argc, char** argv) { return quorbix::bench::Main(argc, argv); }
