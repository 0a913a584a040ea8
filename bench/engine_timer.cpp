// The peer benchmark's Quorbix side: builds an index, or times searches and proposals
// against one, and prints one tab-separated line per measurement for the harness
// (bench/compare.py). The same program is built natively (the core in-process) and for
// Windows (quorbix.dll through automation, run under Wine).
//
//   engine_timer build <index directory> <documents root>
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
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/process_clock.h"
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

int RunBuild(TimedEngine* engine, const std::string& root) {
  const double wall = WallSeconds();
  const double cpu = CpuSeconds();
  const long indexed = engine->Build(root);
  const double wallUsed = WallSeconds() - wall;
  const double cpuUsed = CpuSeconds() - cpu;
  if (indexed < 0) return Fail("the build failed");
  std::printf("build\t%ld\t%.6f\t%.6f\t%llu\n", indexed, wallUsed, cpuUsed,
              static_cast<unsigned long long>(PeakMemoryBytes()));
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
               "usage: engine_timer build <index dir> <documents root>\n"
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
  std::unique_ptr<TimedEngine> engine = TimedEngine::Create(argv[2], &why);
  if (!engine) return Fail(why);
  if (command == "build") return RunBuild(engine.get(), argv[3]);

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
