// The index's stores: their replacement, load and save.
#include "engine/store/index_stores.h"

#include <new>
#include <utility>

#include "engine/store/index_lock.h"
#include "engine/store/index_save.h"
#include "engine/store/word_rules_record.h"

namespace quorbix {

namespace {

// How long a load or a save waits for another process's save (or load) to end.
constexpr uint32_t kFilesLockWaitMs = 30000;

}  // namespace

IndexStores::~IndexStores() {
  dictionary_.reset();
  fileTable_.reset();
  postingStore_.reset();
}

HRESULT IndexStores::Init(const IndexLocation& location, bool load) {
  // An obstacle of an earlier call says nothing about this one, whichever way it ends.
  lastObstacle_ = SaveObstacle();
  // Obtain all three new stores before letting go of the current ones, so that a
  // failure leaves the index as it was: initialised with sound stores, or not initialised.
  std::unique_ptr<Dictionary> dictionary(new (std::nothrow) Dictionary());
  std::unique_ptr<FileTable> fileTable(new (std::nothrow) FileTable());
  std::unique_ptr<PostingStore> postingStore(new (std::nothrow) PostingStore());
  if (!dictionary || !fileTable || !postingStore) return E_OUTOFMEMORY;

  std::unique_ptr<IndexLock> files;
  bool whole = true;
  if (load) {
    files.reset(new IndexLock(env_, location, IndexLock::kFiles, kFilesLockWaitMs));
    // Where the directory cannot even be made, no save can replace files in it: the load
    // reads what there is (an index left in the Windows folder, or none).
    if (!files->Held() && !files->DirectoryMissing()) return files->Result();
    // A replacement that a save left unfinished is finished now, or thrown away when its
    // marker does not vouch for it; if that fails the stores read the files that hold the
    // index, and the load says it may be partial.
    whole = SUCCEEDED(IndexSave(env_, location).Recover(&lastObstacle_));
  }

  location_ = location;
  dictionary_ = std::move(dictionary);
  fileTable_ = std::move(fileTable);
  postingStore_ = std::move(postingStore);

  refusal_.clear();
  if (load) {
    // Each store answers S_FALSE when one of its files could not be opened: whichever
    // file it is, the index is partial.
    const IndexLocation from = location.ToLoad(env_);
    HRESULT loaded[] = {dictionary_->Load(env_, from), fileTable_->Load(env_, from),
                        postingStore_->Load(env_, from)};
    for (HRESULT result : loaded) {
      if (FAILED(result)) return result;
      if (result != S_OK) whole = false;
    }
    // An index read under other word rules would miss the words it splits or folds
    // otherwise: it counts as none.
    if (fileTable_->Count() != 0 || dictionary_->EntryBlockCount() > 1) {
      refusal_ = WordRulesRecord::Mismatch(env_, from, WordRules::Current());
    }
    if (!refusal_.empty()) {
      dictionary_->Reset();
      fileTable_->Reset();
      postingStore_->Reset();
      whole = false;
    }
  }
  initialized_ = true;
  return whole ? S_OK : S_FALSE;
}

HRESULT IndexStores::Commit() {
  if (!initialized_) return E_ENGINE_NOT_INITIALIZED;
  lastObstacle_ = SaveObstacle();
  IndexLock files(env_, location_, IndexLock::kFiles, kFilesLockWaitMs);
  if (!files.Held()) return files.Result();
  // The six files are replaced together, or not at all.
  IndexSave save(env_, location_);
  HRESULT result = save.Begin();
  if (SUCCEEDED(result)) result = dictionary_->SaveTo(&save);
  if (SUCCEEDED(result)) result = fileTable_->SaveTo(&save);
  if (SUCCEEDED(result)) result = postingStore_->SaveTo(&save);
  if (SUCCEEDED(result)) result = WordRulesRecord::SaveTo(&save, WordRules::Current());
  if (SUCCEEDED(result)) result = save.Commit();
  lastObstacle_ = save.Obstacle();
  return result;
}

HRESULT IndexStores::PrepareSave(const IndexLocation& location) {
  lastObstacle_ = SaveObstacle();
  IndexLock files(env_, location, IndexLock::kFiles, kFilesLockWaitMs);
  if (!files.Held()) return files.Result();
  return IndexSave(env_, location).Prepare(&lastObstacle_);
}

}  // namespace quorbix
