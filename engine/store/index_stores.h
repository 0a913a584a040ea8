// The index itself: the three stores (dictionary, file table, postings) that a build
// fills and a search reads, with their load from and save to the index directory.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/env.h"
#include "engine/platform/hresult.h"
#include "engine/store/dictionary.h"
#include "engine/store/file_table.h"
#include "engine/store/index_location.h"
#include "engine/store/index_save.h"
#include "engine/store/posting_store.h"

namespace quorbix {

class IndexStores {
 public:
  // No stores, not initialised; their files are reached through env (borrowed, must
  // outlive the stores).
  explicit IndexStores(Env* env) : env_(env) {}
  // Frees the stores without saving them, dictionary first.
  ~IndexStores();

  IndexStores(const IndexStores&) = delete;
  IndexStores& operator=(const IndexStores&) = delete;

  // Replaces the stores with empty ones kept in location's directory and, when load is
  // set, loads them from there (or from the folder that location.ToLoad names). S_OK, or
  // S_FALSE when one of the six index files could not be opened or what an earlier save
  // left could not be settled (the index may be partial), or when the index was built
  // under other word rules (the stores are then empty, see Refusal);
  // E_ENGINE_BUSY (the stores kept) when another process's save does not end in time;
  // E_ENGINE_WRITE (the stores kept) when the index directory's lock cannot be made (a
  // directory that is missing and cannot be made has nothing to load: no failure).
  // Whoever borrows the stores must let go of every pointer into them first.
  HRESULT Init(const IndexLocation& location, bool load);
  // Saves the stores into the directory of the last Init: the six index files are
  // replaced all at once. S_OK; E_ENGINE_WRITE when they could not be written (the old
  // files stay as they were); E_ENGINE_NOT_INITIALIZED before any Init; E_ENGINE_BUSY and
  // E_ENGINE_WRITE as for Init.
  HRESULT Commit();
  // Settles what an earlier save into location's directory left and checks that nothing
  // stands where a save must write, so that a build whose save could not end is refused
  // before it starts. S_OK; E_ENGINE_WRITE (the lock's failures included); E_ENGINE_BUSY
  // as for Init.
  HRESULT PrepareSave(const IndexLocation& location);
  // The path to blame for the last Init, Commit or PrepareSave that failed or loaded a
  // partial index, when one is (reason kNone otherwise).
  const SaveObstacle& LastObstacle() const { return lastObstacle_; }

  // The env that reaches the stores' files, and their folder (given by the last Init).
  Env* GetEnv() const { return env_; }
  const IndexLocation& Location() const { return location_; }
  // Why the last Init that loaded found the index built under other word rules and left
  // the stores empty (it then returned S_FALSE), in words for the user; empty otherwise.
  const std::string& Refusal() const { return refusal_; }

  // True once an Init has given the index stores that hold what the files held.
  bool Initialized() const { return initialized_; }
  // The stores; null before the first Init, replaced by every Init.
  Dictionary* GetDictionary() const { return dictionary_.get(); }
  FileTable* GetFileTable() const { return fileTable_.get(); }
  PostingStore* GetPostingStore() const { return postingStore_.get(); }

 private:
  Env* env_;
  IndexLocation location_;
  std::unique_ptr<FileTable> fileTable_;
  std::unique_ptr<Dictionary> dictionary_;
  std::unique_ptr<PostingStore> postingStore_;
  bool initialized_ = false;
  SaveObstacle lastObstacle_;
  std::string refusal_;
};

}  // namespace quorbix
