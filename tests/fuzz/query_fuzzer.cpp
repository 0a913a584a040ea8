// The query path over a real index that the engine builds from fixed documents at
// start: InitSearch on the fuzzed bytes (up to their first zero byte), then
// ExecuteSearch and a page of each kind, checking what each step promises.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/index_engine.h"
#include "tests/fuzz/fuzz_index.h"

namespace quorbix {
namespace {

IndexEngine* g_engine = nullptr;
std::string g_page;

// True when word is one of the space-separated words of query, as typed.
bool IsWordOf(const std::string& query, const char* word) {
  size_t length = strlen(word);
  for (size_t at = query.find(word); at != std::string::npos; at = query.find(word, at + 1)) {
    bool starts = at == 0 || query[at - 1] == ' ';
    bool ends = at + length == query.size() || query[at + length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace
}  // namespace quorbix

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace quorbix;
  std::string scratch = fuzzing::MakeScratchDir("query-fuzz");
  std::string index = scratch + "/index";
  mkdir(index.c_str(), 0700);
  g_page = scratch + "/page.out";
  // Keeps the documents where the index found them, so that searches find them too.
  if (!fuzzing::WriteRealIndex(scratch + "/docs", index)) abort();
  g_engine = new IndexEngine(Env::Default(), nullptr);
  if (g_engine->Init(IndexLocation(OwnPath(index)), true) != S_OK ||
      g_engine->GetFileTable()->Count() == 0) {
    abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorbix;
  std::string query(reinterpret_cast<const char*>(data),
                    strnlen(reinterpret_cast<const char*>(data), size));
  IndexEngine& engine = *g_engine;
  HRESULT hr = engine.InitSearch(query.c_str());
  const char* wrong = engine.WrongWord();
  if (strlen(wrong) >= IndexEngine::kQueryWordBytes) abort();
  if (hr == E_ENGINE_WORD_NOT_FOUND && !IsWordOf(query, wrong)) abort();
  if (hr != E_ENGINE_WORD_NOT_FOUND && wrong[0] != '\0') abort();
  if (hr != S_OK && engine.QueryWordCount() != 0) abort();
  if (engine.QueryWordCount() > kMaxQueryWords) abort();

  HRESULT executed = engine.ExecuteSearch();
  if ((executed == S_OK) != (engine.QueryWordCount() > 0)) abort();
  if (engine.Results().size() > engine.GetFileTable()->Count()) abort();
  if (FAILED(engine.CreateRTF(OwnPath(g_page), 0, 20))) abort();
  if (FAILED(engine.CreateHTML(OwnPath(g_page), 0, 20))) abort();
  return 0;
}
