// The engine core: its lifecycle, and the operations it hands to the index, the build and
// the search.
#include "engine/core/index_engine.h"

#include "engine/search/result_writer.h"
#include "engine/store/index_lock.h"

namespace quorbix {

IndexEngine::IndexEngine(Env* env, EngineOwner* owner) : env_(env), owner_(owner) {}

IndexEngine::~IndexEngine() {
  ClearQuery();
  ResetIndexPath();
  // The stores go without being saved, dictionary first; the scratch lists close
  // themselves.
}

HRESULT IndexEngine::Init(bool load) { return Init(IndexLocation::Resolve(env_), load); }

HRESULT IndexEngine::Init(const IndexLocation& location, bool load) {
  location_ = location;
  located_ = true;
  // The query and the results point into the stores about to be replaced.
  ClearQuery();
  return index_.Init(location_, load);
}

const IndexLocation& IndexEngine::Location() {
  if (!located_) location_ = IndexLocation::Resolve(env_);
  located_ = true;
  return location_;
}

HRESULT IndexEngine::Commit() { return index_.Commit(); }

HRESULT IndexEngine::Index(int32_t doctypes) {
  // Refused before anything changes, in memory or on disk: the other build keeps going.
  const IndexLocation& location = Location();
  IndexLock build(env_, location, IndexLock::kBuild, 0);
  if (!build.Held()) return build.Result();
  // A save that could not end is refused now rather than after the whole build.
  HRESULT result = index_.PrepareSave(location);
  if (FAILED(result)) return result;
  NotifyFilesCompiled(0);
  result = Init(location, false);
  if (FAILED(result)) return result;
  result = Build(doctypes);
  NotifyFilesCompiled(build_.DocumentsIndexed());
  if (result == E_ABORT) {
    // The user stopped it: searches go on in the index as it was saved.
    Init(location, true);
    return result;
  }
  return FAILED(result) ? result : Commit();
}

HRESULT IndexEngine::AddIndexPath(const char* path) { return build_.AddIndexPath(path); }

HRESULT IndexEngine::ResetIndexPath() { return build_.ResetIndexPath(); }

HRESULT IndexEngine::Build(int32_t doctypes) { return build_.Build(doctypes); }

HRESULT IndexEngine::InitSearch(const char* words) { return search_.InitSearch(words); }

HRESULT IndexEngine::ExecuteSearch() { return search_.ExecuteSearch(); }

void IndexEngine::ClearQuery() { search_.ClearQuery(); }

HRESULT IndexEngine::CreateRTF(const OwnPath& file, int32_t first, int32_t count) {
  return WriteResultPage(kRtfPage, search_, file, first, count);
}

HRESULT IndexEngine::CreateHTML(const OwnPath& file, int32_t first, int32_t count) {
  return WriteResultPage(kHtmlPage, search_, file, first, count);
}

void IndexEngine::NotifyFilesCompiled(int32_t n) {
  if (owner_ != nullptr) owner_->NotifyFilesCompiled(n);
}

}  // namespace quorbix
