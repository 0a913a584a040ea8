// The engine core's lifecycle: construction, store replacement and saving, the
// index paths and destruction.
#include "engine/indexing/index_engine.h"

#include <cstring>
#include <new>
#include <utility>

#include "engine/store/index_lock.h"

namespace quorbix {

IndexEngine::IndexEngine(EngineOwner* owner) : owner_(owner) {}

IndexEngine::~IndexEngine() {
  ClearQuery();
  ResetIndexPath();
  // The stores go without being saved; the scratch lists close themselves.
}

HRESULT IndexEngine::Init(bool load) {
  // The query and the results point into the stores about to be replaced.
  ClearQuery();
  return index_.Init(load);
}

HRESULT IndexEngine::Commit() { return index_.Commit(); }

HRESULT IndexEngine::Index(int32_t doctypes) {
  // Refused before anything changes, in memory or on disk: the other build keeps going.
  IndexLock build(IndexLock::kBuild, 0);
  if (!build.Held()) return E_ENGINE_BUSY;
  NotifyFilesCompiled(0);
  HRESULT result = Init(false);
  if (FAILED(result)) return result;
  result = Build(doctypes);
  NotifyFilesCompiled(documentsIndexed_);
  return FAILED(result) ? result : Commit();
}

HRESULT IndexEngine::AddIndexPath(const char* path) {
  // The buffer is a fixed kMaxPath bytes: a longer path would not fit with its zero byte.
  if (path == nullptr || strnlen(path, kMaxPath) >= static_cast<size_t>(kMaxPath)) {
    return E_INVALIDARG;
  }
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kMaxPath]());
  if (!buffer) return E_OUTOFMEMORY;
  strcpy(buffer.get(), path);
  try {
    indexPaths_.push_back(std::move(buffer));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT IndexEngine::ResetIndexPath() {
  indexPaths_.clear();
  return S_OK;
}

}  // namespace quorbix
