// Searches and word proposals over an index of a real document tree: the folder that
// QUORBIX_SEARCH_CORPUS names is indexed once (text and HTML), then each query runs from
// InitSearch to the first RTF page, and each prefix's proposals are generated and fetched.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/index_engine.h"
#include "engine/platform/env.h"
#include "engine/store/index_location.h"

namespace quorbix {
namespace {

namespace fs = std::filesystem;

// The index of the corpus, built on first use; null (with the reason) when there is none.
class IndexedCorpus {
 public:
  static IndexedCorpus* Get(benchmark::State& state) {
    static IndexedCorpus corpus;
    if (!corpus.error_.empty()) {
      state.SkipWithError(corpus.error_.c_str());
      return nullptr;
    }
    return &corpus;
  }

  IndexEngine& Engine() { return engine_; }
  std::string PageFile() const { return (root_ / "page.rtf").string(); }

 private:
  IndexedCorpus() {
    const char* documents = getenv("QUORBIX_SEARCH_CORPUS");
    if (documents == nullptr) {
      error_ = "QUORBIX_SEARCH_CORPUS names no document folder";
      return;
    }
    root_ = fs::temp_directory_path() / ("quorbix-search-bench-" + std::to_string(getpid()));
    fs::create_directories(root_);
    Env::Default()->SetVariable(IndexLocation::kVariable, root_.string().c_str());
    engine_.Init(false);
    engine_.AddIndexPath(documents);
    if (engine_.Build(kTextMask | kHtmlMask) != S_OK || engine_.DocumentsIndexed() <= 0) {
      error_ = "the corpus could not be indexed";
    }
  }
  ~IndexedCorpus() {
    std::error_code error;
    fs::remove_all(root_, error);
  }

  fs::path root_;
  IndexEngine engine_{Env::Default(), nullptr};
  std::string error_;
};

void BM_SearchToFirstPage(benchmark::State& state, const char* query) {
  IndexedCorpus* corpus = IndexedCorpus::Get(state);
  if (corpus == nullptr) return;
  IndexEngine& engine = corpus->Engine();
  std::string page = corpus->PageFile();
  for (auto _ : state) {
    if (engine.InitSearch(query) != S_OK || engine.ExecuteSearch() != S_OK ||
        engine.CreateRTF(OwnPath(page), 0, 20) != S_OK) {
      state.SkipWithError("the search failed");
      break;
    }
  }
  state.counters["hits"] = static_cast<double>(engine.Results().size());
}
BENCHMARK_CAPTURE(BM_SearchToFirstPage, kernel, "kernel")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchToFirstPage, function, "function")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchToFirstPage, memory_driver, "memory driver")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchToFirstPage, asyncio, "asyncio")->Unit(benchmark::kMillisecond);

void BM_AllProposals(benchmark::State& state, const char* prefix) {
  IndexedCorpus* corpus = IndexedCorpus::Get(state);
  if (corpus == nullptr) return;
  Dictionary* dictionary = corpus->Engine().GetDictionary();
  int count = 0;
  for (auto _ : state) {
    count = dictionary->GenerateProposals(prefix);
    for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(dictionary->GetProposal(i));
  }
  state.counters["proposals"] = count;
}
BENCHMARK_CAPTURE(BM_AllProposals, empty, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllProposals, k, "k")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllProposals, ker, "ker")->Unit(benchmark::kMillisecond);

// The first proposals after the dictionary grew (as after a build): the sorted word list
// is made anew.
void BM_AllProposalsAfterNewWord(benchmark::State& state) {
  IndexedCorpus* corpus = IndexedCorpus::Get(state);
  if (corpus == nullptr) return;
  Dictionary* dictionary = corpus->Engine().GetDictionary();
  int count = 0;
  static int serial = 0;  // every word new, across the runs of the benchmark
  for (auto _ : state) {
    std::string word = "zzbench" + std::to_string(serial++);
    dictionary->FindWord(word.c_str(), Dictionary::Hash(word.c_str()), true);
    count = dictionary->GenerateProposals("");
    for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(dictionary->GetProposal(i));
  }
  state.counters["proposals"] = count;
}
BENCHMARK(BM_AllProposalsAfterNewWord)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorbix
