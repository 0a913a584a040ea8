// Loads the six index files from fuzzed bytes (fuzz_index.h gives the form), then runs a
// fixed set of searches, proposals and result pages over whatever loaded. The searches
// take their words from the loaded dictionary so that they walk its posting chains.
// Seeds: the fuzzer writes the index the engine builds from fixed documents, and one of
// three thousand words whose dictionary texts are all 0xFF bytes, into the folder that
// QUORBIX_FUZZ_SEEDS names, before fuzzing starts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/index_engine.h"
#include "tests/fuzz/fuzz_index.h"

namespace quorbix {
namespace {

// The platform's environment, except that the existence check of a search finds some
// documents and misses others by their path alone: fuzzed paths name no real files, and
// the ranking and the pages are reached only for documents that exist.
class FuzzEnv : public EnvWrapper {
 public:
  FuzzEnv(Env* platform, std::string existing) : EnvWrapper(platform), existing_(existing) {}

  FindHandle* FindFirst(const char* pattern, FindData* data) override {
    size_t length = strlen(pattern);
    static const char kListing[] = "*.*";
    if (length >= 3 && strcmp(pattern + length - 3, kListing) == 0) {
      return Target()->FindFirst(pattern, data);  // a directory's listing, as it stands
    }
    if (length % 3 == 0) return nullptr;
    return Target()->FindFirst(existing_.c_str(), data);
  }
  // Every third path is left to the file search, the others answered by their length.
  PathProbe ProbePath(const char* path) override {
    size_t length = strlen(path);
    if (length % 3 == 1) return PathProbe::kUnsure;
    return length % 3 == 0 ? PathProbe::kMissing : PathProbe::kFound;
  }

 private:
  std::string existing_;  // a file that exists, to answer for documents that do
};

FuzzEnv* g_env = nullptr;  // what each input's engine reaches files through
std::string g_indexDir;
std::string g_page;

// Up to max words of the dictionary that a query can hold, in bucket order.
std::vector<std::string> SomeWords(const Dictionary& dictionary, size_t max) {
  std::vector<std::string> words;
  for (uint32_t bucket = 0; bucket < Dictionary::kBucketCount && words.size() < max; ++bucket) {
    for (const WordEntry* entry : dictionary.Bucket(bucket)) {
      const char* text = dictionary.WordText(entry->textRef);
      if (text == nullptr || text[0] == '\0' || strchr(text, ' ') != nullptr ||
          strlen(text) >= IndexEngine::kQueryWordBytes) {
        continue;
      }
      words.push_back(text);
      if (words.size() == max) break;
    }
  }
  return words;
}

void CheckWrongWord(const IndexEngine& engine) {
  if (strlen(engine.WrongWord()) >= IndexEngine::kQueryWordBytes) abort();
}

// One search and both pages of its result, checking what the result promises.
void Search(IndexEngine* engine, const std::string& query) {
  HRESULT found = engine->InitSearch(query.c_str());
  CheckWrongWord(*engine);
  if (found != S_OK) return;
  if (FAILED(engine->ExecuteSearch()) && engine->QueryWordCount() != 0) abort();
  // A damaged file table may list one document twice (an entry whose stored number is not
  // its slot's), so only what every entry needs is checked.
  for (const auto& entry : engine->Results()) {
    if (entry->fileEntry == nullptr || entry->path == nullptr) abort();
  }
  int32_t size = static_cast<int32_t>(engine->Results().size());
  for (int32_t first : {0, size - 1, size + 5}) {
    if (FAILED(engine->CreateRTF(OwnPath(g_page), first, 20))) abort();
    if (FAILED(engine->CreateHTML(OwnPath(g_page), first, 20))) abort();
  }
}

void Proposals(Dictionary* dictionary, const std::string& prefix) {
  int count = dictionary->GenerateProposals(prefix.c_str());
  if (count < 0) abort();
  if (dictionary->GetProposal(-1) != nullptr || dictionary->GetProposal(count) != nullptr) abort();
  for (int32_t index : {0, count / 2, count - 1}) {
    if (index < 0 || index >= count) continue;
    const char* text = dictionary->GetProposal(index);
    if (text == nullptr || strncasecmp(text, prefix.c_str(), prefix.size()) != 0) abort();
  }
}

}  // namespace
}  // namespace quorbix

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace quorbix;
  std::string scratch = fuzzing::MakeScratchDir("index-fuzz");
  g_indexDir = scratch + "/index";
  g_page = scratch + "/page.out";
  mkdir(g_indexDir.c_str(), 0700);
  if (const char* seeds = getenv("QUORBIX_FUZZ_SEEDS")) {
    std::string built = scratch + "/built";
    mkdir(built.c_str(), 0700);
    if (!fuzzing::WriteRealIndex(scratch + "/docs", built) ||
        !fuzzing::WriteFile(std::string(seeds) + "/engine-index", fuzzing::EncodeIndex(built))) {
      fprintf(stderr, "index_fuzzer: could not write the seed index\n");
      abort();
    }
    std::string damaged = scratch + "/damaged";
    mkdir(damaged.c_str(), 0700);
    std::string seed = fuzzing::EncodeIndexWithDamagedTexts(scratch + "/many", damaged, 3000);
    if (seed.empty() || !fuzzing::WriteFile(std::string(seeds) + "/damaged-texts", seed)) {
      fprintf(stderr, "index_fuzzer: could not write the damaged seed index\n");
      abort();
    }
  }
  static FuzzEnv env(Env::Default(), g_indexDir + "/" + kDictionaryEntriesFile);
  g_env = &env;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorbix;
  fuzzing::DecodeIndex(data, size, g_indexDir);
  IndexEngine engine(g_env, nullptr);
  if (FAILED(engine.Init(IndexLocation(OwnPath(g_indexDir)), true))) return 0;

  std::vector<std::string> words = SomeWords(*engine.GetDictionary(), 6);
  std::vector<std::string> queries = {"", "  ", "alpha", "alpha beta", "nowhere"};
  std::string all;
  for (const std::string& word : words) {
    queries.push_back(word);
    all += word + " ";
  }
  queries.push_back(all);
  if (!words.empty()) queries.push_back(words[0] + "  " + words[0]);
  for (const std::string& query : queries) Search(&engine, query);

  // Every stored word owns its bytes, so that proposals cost about what reading the file
  // does, whatever the damage.
  Dictionary* dictionary = engine.GetDictionary();
  Proposals(dictionary, "");
  Proposals(dictionary, "a");
  if (!words.empty()) Proposals(dictionary, words[0].substr(0, 2));
  return 0;
}
