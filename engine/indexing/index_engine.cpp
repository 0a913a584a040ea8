// The engine core's lifecycle: construction, store replacement and saving, the
// index paths and destruction.
#include "engine/indexing/index_engine.h"

#include <cstring>
#include <new>
#include <utility>

#include "engine/store/index_lock.h"
#include "engine/store/index_save.h"

namespace quorbix {

namespace {

// How long a load or a save waits for another process's save (or load) to end.
constexpr uint32_t kFilesLockWaitMs = 30000;

}  // namespace

IndexEngine::IndexEngine(EngineOwner* owner) : owner_(owner) {}

IndexEngine::~IndexEngine() {
  ClearQuery();
  ResetIndexPath();
  // Destroyed without saving, dictionary first; the scratch lists close themselves.
  dictionary_.reset();
  fileTable_.reset();
  postingStore_.reset();
}

HRESULT IndexEngine::Init(bool load) {
  // The query and the results point into the stores about to be replaced.
  ClearQuery();

  // Obtain all three new stores before letting go of the current ones, so that a
  // failure leaves the core as it was: initialised with sound stores, or not initialised.
  std::unique_ptr<Dictionary> dictionary(new (std::nothrow) Dictionary());
  std::unique_ptr<FileTable> fileTable(new (std::nothrow) FileTable());
  std::unique_ptr<PostingStore> postingStore(new (std::nothrow) PostingStore());
  if (!dictionary || !fileTable || !postingStore) return E_OUTOFMEMORY;

  std::unique_ptr<IndexLock> files;
  if (load) {
    files.reset(new IndexLock(IndexLock::kFiles, kFilesLockWaitMs));
    if (!files->Held()) return E_ENGINE_BUSY;
    // A replacement that a save left unfinished is finished now, or thrown away when it
    // never got its marker; if that fails the stores read the files that hold the index.
    IndexSave::Recover();
  }

  dictionary_ = std::move(dictionary);
  fileTable_ = std::move(fileTable);
  postingStore_ = std::move(postingStore);

  int result = S_OK;
  if (load) {
    result = dictionary_->Load();
    if (FAILED(result)) return result;
    result = fileTable_->Load();
    if (FAILED(result)) return result;
    result = postingStore_->Load();
    if (FAILED(result)) return result;
  }
  initialized_ = true;
  return result;
}

HRESULT IndexEngine::Commit() {
  if (!initialized_) return E_ENGINE_NOT_INITIALIZED;
  IndexLock files(IndexLock::kFiles, kFilesLockWaitMs);
  if (!files.Held()) return E_ENGINE_BUSY;
  // The six files are replaced together, or not at all.
  IndexSave save;
  HRESULT result = save.Begin();
  if (SUCCEEDED(result)) result = dictionary_->SaveTo(&save);
  if (SUCCEEDED(result)) result = fileTable_->SaveTo(&save);
  if (SUCCEEDED(result)) result = postingStore_->SaveTo(&save);
  if (SUCCEEDED(result)) result = save.Commit();
  return result;
}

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
