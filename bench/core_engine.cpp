// The TimedEngine of the core called in-process (in the native build, and in the Windows
// build when asked for), member for member what the automation object does for the same
// calls.
#include <memory>
#include <string>

#include "bench/timed_engine.h"
#include "engine/core/index_engine.h"
#include "engine/platform/env.h"
#include "engine/store/index_location.h"

namespace quorbix {
namespace bench {
namespace {

class CoreEngine : public TimedEngine {
 public:
  long Build(const std::string& root, const BuildSettings& settings) override {
    core_.ResetIndexPath();
    if (FAILED(core_.AddIndexPath(root.c_str()))) return -1;
    if (settings.workers >= 0) core_.SetReadAheadWorkers(settings.workers);
    if (FAILED(core_.Init(false))) return -1;
    if (FAILED(core_.Build(settings.doctypes))) return -1;
    if (settings.save && FAILED(core_.Commit())) return -1;
    return core_.DocumentsIndexed();
  }

  bool Open() override { return SUCCEEDED(core_.Init(true)); }

  long Search(const std::string& query, const std::string& page) override {
    const HRESULT found = core_.InitSearch(query.c_str());
    if (found == E_ENGINE_WORD_NOT_FOUND) return 0;
    if (FAILED(found) || FAILED(core_.ExecuteSearch())) return -1;
    const long results = static_cast<long>(core_.Results().size());
    return FAILED(core_.CreateRTF(OwnPath(page), 0, 20)) ? -1 : results;
  }

  long Proposals(const std::string& prefix, double stopAt, long* fetched) override {
    Dictionary* dictionary = core_.GetDictionary();
    if (dictionary == nullptr) return -1;
    const int count = dictionary->GenerateProposals(prefix.c_str());
    for (*fetched = 0; *fetched < count && !StopFetching(*fetched, stopAt); ++*fetched) {
      if (dictionary->GetProposal(*fetched) == nullptr) return -1;
    }
    return count;
  }

 private:
  IndexEngine core_{Env::Default(), nullptr};
};

}  // namespace

std::unique_ptr<TimedEngine> TimedEngine::CreateCore(const std::string& indexDirectory,
                                                     std::string* why) {
  if (!Env::Default()->SetVariable(IndexLocation::kVariable, indexDirectory.c_str())) {
    *why = "cannot set the index directory";
    return nullptr;
  }
  return std::make_unique<CoreEngine>();
}

}  // namespace bench
}  // namespace quorbix
