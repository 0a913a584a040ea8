// A whole index build of 5,000 documents (the most one build takes up): the scan of a
// folder tree, the scratch lists, reading every document and committing its words.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/index_engine.h"
#include "engine/platform/env.h"
#include "engine/store/formats.h"
#include "engine/store/index_location.h"

namespace quorbix {
namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 50;
constexpr int kDocumentsPerFolder = 100;  // 5,000 documents in all
constexpr int kHtmlEvery = 5;             // one document in five is an HTML page

// Common office vocabulary plus generated rare words, drawn Zipf-like: a build meets a
// few very frequent words and a long tail of rare ones, as with real documents.
class WordSource {
 public:
  WordSource() : random_(20240611) {
    const char* common[] = {
        "the",     "of",       "and",       "to",        "a",           "in",       "is",
        "it",      "that",     "for",       "on",        "with",        "as",       "was",
        "be",      "at",       "by",        "this",      "from",        "or",       "have",
        "not",     "report",   "meeting",   "budget",    "project",     "customer", "results",
        "system",  "company",  "market",    "office",    "manager",     "research", "network",
        "program", "problem",  "process",   "support",   "computer",    "software", "security",
        "account", "payment",  "invoice",   "contract",  "schedule",    "deadline", "quarterly",
        "January", "December", "Stockholm", "Microsoft", "information", "caf\xE9",  "M\xFCller"};
    for (const char* word : common) words_.push_back(word);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::uniform_int_distribution<int> length(4, 11);
    while (words_.size() < 20000) {
      std::string word;
      for (int n = length(random_); n > 0; --n) word += static_cast<char>(letter(random_));
      words_.push_back(word);
    }
    std::vector<double> weights;
    for (size_t rank = 1; rank <= words_.size(); ++rank) weights.push_back(1.0 / rank);
    pick_ = std::discrete_distribution<size_t>(weights.begin(), weights.end());
  }

  // About bytes of prose: sentences of words, with numbers and punctuation.
  std::string Text(size_t bytes) {
    std::string text;
    std::uniform_int_distribution<int> sentence(6, 20);
    std::uniform_int_distribution<int> number(0, 9999);
    while (text.size() < bytes) {
      for (int n = sentence(random_); n > 0; --n) {
        if (n % 9 == 0) {
          text += std::to_string(number(random_));
        } else {
          text += words_[pick_(random_)];
        }
        text += n % 7 == 0 ? ", " : " ";
      }
      text += ".\r\n";
    }
    return text;
  }

  std::mt19937& Random() { return random_; }

 private:
  std::mt19937 random_;
  std::vector<std::string> words_;
  std::discrete_distribution<size_t> pick_;
};

// The document tree and the index directory, made once for every run of the benchmark.
class Corpus {
 public:
  Corpus() {
    root_ = fs::temp_directory_path() / ("quorbix-bench-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "index");
    WordSource source;
    std::uniform_int_distribution<size_t> size(500, 6000);
    for (int folder = 0; folder < kFolders; ++folder) {
      fs::path dir = root_ / "docs" / ("folder" + std::to_string(folder));
      fs::create_directories(dir);
      for (int n = 0; n < kDocumentsPerFolder; ++n) {
        bool html = n % kHtmlEvery == 0;
        std::string text = source.Text(size(source.Random()));
        if (html) text = "<html><head><title>Page</title></head><body><p>" + text + "</p></body>";
        std::ofstream out(dir / ("doc" + std::to_string(n) + (html ? ".htm" : ".txt")),
                          std::ios::binary);
        out << text;
        bytes_ += text.size();
      }
    }
  }
  ~Corpus() {
    std::error_code error;
    fs::remove_all(root_, error);
  }

  std::string Documents() const { return (root_ / "docs").string(); }
  std::string IndexDirectory() const { return (root_ / "index").string(); }
  size_t Bytes() const { return bytes_; }

 private:
  fs::path root_;
  size_t bytes_ = 0;
};

void BM_IndexBuild5000Documents(benchmark::State& state) {
  static Corpus corpus;
  Env::Default()->SetVariable(IndexLocation::kVariable, corpus.IndexDirectory().c_str());
  IndexEngine engine(Env::Default(), nullptr);
  engine.AddIndexPath(corpus.Documents().c_str());
  for (auto _ : state) {
    engine.Init(false);
    if (engine.Build(kTextMask | kHtmlMask) != S_OK ||
        engine.DocumentsIndexed() != kFolders * kDocumentsPerFolder) {
      state.SkipWithError("the build did not index every document");
      break;
    }
  }
  state.counters["documents/s"] =
      benchmark::Counter(static_cast<double>(kFolders * kDocumentsPerFolder),
                         benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.Bytes()));
}
BENCHMARK(BM_IndexBuild5000Documents)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// An engine that has built the corpus's index into its index directory, the start of both
// save benchmarks; a failed build fails the benchmark. The directory is set before the
// engine is made, which resolves it once.
std::unique_ptr<IndexEngine> BuildCorpusIndex(const Corpus& corpus, benchmark::State& state) {
  Env::Default()->SetVariable(IndexLocation::kVariable, corpus.IndexDirectory().c_str());
  auto engine = std::make_unique<IndexEngine>(nullptr);
  engine->AddIndexPath(corpus.Documents().c_str());
  if (engine->Index(kTextMask | kHtmlMask) != S_OK) state.SkipWithError("the build failed");
  return engine;
}

// The save of that index, which checksums every byte as it writes it and reads every new
// file back before it vouches for it, against its peer below: the same six files written
// and made durable with nothing checked. The ratio of the two is the cost of the checks.
void BM_SaveIndex5000Documents(benchmark::State& state) {
  static Corpus corpus;
  std::unique_ptr<IndexEngine> engine = BuildCorpusIndex(corpus, state);
  for (auto _ : state) {
    if (engine->Commit() != S_OK) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  uint64_t bytes = 0;
  for (const char* name : kIndexFileNames) bytes += fs::file_size(corpus.IndexDirectory() + "/" + name);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SaveIndex5000Documents)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_PlainWriteOfTheSameFiles(benchmark::State& state) {
  static Corpus corpus;
  std::unique_ptr<IndexEngine> engine = BuildCorpusIndex(corpus, state);
  std::vector<std::pair<std::string, std::string>> files;
  uint64_t bytes = 0;
  for (const char* name : kIndexFileNames) {
    std::ifstream in(corpus.IndexDirectory() + "/" + name, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes += content.size();
    files.push_back({corpus.IndexDirectory() + "/" + name, std::move(content)});
  }
  for (auto _ : state) {
    for (const auto& file : files) {
      const std::string copy = file.first + ".plain";
      FILE* out = fopen(copy.c_str(), "wb");
      bool written = out != nullptr && fwrite(file.second.data(), 1, file.second.size(), out) ==
                                           file.second.size();
      written = out != nullptr && fflush(out) == 0 && fsync(fileno(out)) == 0 && written;
      if (out != nullptr) fclose(out);
      if (!written || rename(copy.c_str(), file.first.c_str()) != 0) {
        state.SkipWithError("the plain write failed");
        break;
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PlainWriteOfTheSameFiles)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace quorbix
