// The engine core that the automation object talks to: it owns the index (its three
// stores) and hands each operation to the part that does it: the stores' load and save to
// the index itself (engine/store), the build to an IndexBuild (engine/indexing), the
// search and its result pages to an IndexSearch (engine/search). The build and the search
// borrow the index and know nothing of each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

#include "engine/indexing/build_cancel.h"
#include "engine/indexing/engine_owner.h"
#include "engine/indexing/index_build.h"
#include "engine/platform/hresult.h"
#include "engine/readers/document_types.h"
#include "engine/search/index_search.h"
#include "engine/store/index_stores.h"

namespace quorbix {

class IndexEngine {
 public:
  static constexpr int32_t kMaxDocumentsPerBuild = IndexBuild::kMaxDocumentsPerBuild;
  static constexpr size_t kQueryWordBytes = IndexSearch::kQueryWordBytes;

  // A core that is not initialised and reaches the system through env; owner (may be
  // null) receives the progress reports of builds. Both are borrowed and must outlive it.
  IndexEngine(Env* env, EngineOwner* owner);
  // Forgets the query, frees the stores without saving them.
  ~IndexEngine();

  IndexEngine(const IndexEngine&) = delete;
  IndexEngine& operator=(const IndexEngine&) = delete;

  // --- Lifecycle ---

  // Replaces the stores with empty ones and, when load is set, loads them from the index
  // directory. S_OK, or S_FALSE when one of the six index files could not be opened or
  // what an earlier save left could not be settled (the index may be partial);
  // E_ENGINE_BUSY (the stores kept) when another process's save does not end in time;
  // E_ENGINE_WRITE (the stores kept) when the index directory's lock cannot be made (a
  // directory that is missing and cannot be made has nothing to load: no failure).
  // The index directory is the process's (IndexLocation::Resolve), told anew by each call.
  HRESULT Init(bool load);
  // Init in location's directory instead.
  HRESULT Init(const IndexLocation& location, bool load);
  // Saves the stores: the six index files are replaced all at once. S_OK; E_ENGINE_WRITE
  // when they could not be written (the old files stay as they were);
  // E_ENGINE_NOT_INITIALIZED before any Init; E_ENGINE_BUSY and E_ENGINE_WRITE as for Init.
  HRESULT Commit();
  // Rebuilds and saves the index from the roots (Init(false), Build, Commit), reporting
  // compiled 0 first and the final count after the build. E_ENGINE_BUSY at once, with
  // nothing changed, while another build into the same index directory runs anywhere in
  // the system (this thread included); E_ENGINE_WRITE at once, with nothing changed, when
  // the directory or its lock cannot be made, what an earlier save left cannot be settled
  // or a directory stands where the save must write; E_ABORT when CancelBuilds stopped the
  // build (nothing saved, the saved index loaded again); otherwise the first failure of the
  // three steps.
  HRESULT Index(int32_t doctypes);
  // Appends a copy of path to the roots of the next build. E_INVALIDARG for a null path or
  // one of kMaxPath bytes or more, E_OUTOFMEMORY when it cannot be stored.
  HRESULT AddIndexPath(const char* path);
  // Forgets every root.
  HRESULT ResetIndexPath();
  // The index directory of the last Init, or the process's before any (see Init).
  const IndexLocation& Location();
  // Documents read and committed by the current or last build; -1 before any build.
  int32_t DocumentsIndexed() const { return build_.DocumentsIndexed(); }
  // The path to blame for the last Init, Commit or Index that failed or loaded a partial
  // index, when one is (reason kNone otherwise).
  const SaveObstacle& LastObstacle() const { return index_.LastObstacle(); }

  // --- Index build ---

  // Builds a fresh index from the roots for the document types in doctypes
  // (kTextMask | kWordMask | kHtmlMask | kSheetsMask), reporting progress to the owner.
  HRESULT Build(int32_t doctypes);
  // What the current or last build passed over (IndexBuild::passedOver).
  const PassedOver& BuildPassedOver() const { return build_.passedOver(); }
  // Stops every build running in this process (BuildCancel::CancelAll): Index then fails
  // with E_ABORT, its scratch lists removed, and loads the saved index, untouched, again.
  // False when no build was running.
  static bool CancelBuilds() { return BuildCancel::CancelAll(); }
  // Lowers the documents-per-build limit (tests only).
  void SetDocumentLimitForTesting(int32_t limit) { build_.SetDocumentLimitForTesting(limit); }
  // Makes a search list a directory once this many of its documents are in it (tests only;
  // SIZE_MAX: never).
  void SetListingThresholdForTesting(size_t threshold) {
    search_.SetListingThresholdForTesting(threshold);
  }
  // The threads that read and tokenise text and HTML documents ahead of their commit; 0
  // reads every document on the calling thread. What is built does not depend on it.
  void SetReadAheadWorkers(int workers) { build_.SetReadAheadWorkers(workers); }
  // The workers a build uses unless told otherwise: two or three, as the machine has cores.
  static int DefaultReadAheadWorkers() { return IndexBuild::DefaultReadAheadWorkers(); }

  // --- Search ---

  // Looks the space-separated words up in the dictionary and keeps them as the query.
  HRESULT InitSearch(const char* words);
  // Collects and ranks the documents that contain the query words.
  HRESULT ExecuteSearch();
  // Forgets the query words and frees the results.
  void ClearQuery();

  // --- Result documents ---

  // Writes ranks first to first + count - 1 of the last result as an RTF page to file.
  HRESULT CreateRTF(const char* file, int32_t first, int32_t count);
  // The same as an HTML page.
  HRESULT CreateHTML(const char* file, int32_t first, int32_t count);

  // --- State, for the automation object and for inspection ---

  bool Initialized() const { return index_.Initialized(); }
  // The stores; null before the first Init. Owned by the core, replaced by every Init.
  Dictionary* GetDictionary() const { return index_.GetDictionary(); }
  FileTable* GetFileTable() const { return index_.GetFileTable(); }
  PostingStore* GetPostingStore() const { return index_.GetPostingStore(); }
  // The query word that made the last InitSearch fail, or "".
  const char* WrongWord() const { return search_.WrongWord(); }
  const ResultList& Results() const { return search_.Results(); }
  uint32_t QueryWordCount() const { return search_.QueryWordCount(); }
  WordEntry* QueryWord(uint32_t i) const { return search_.QueryWord(i); }
  const std::list<std::unique_ptr<char[]>>& IndexPaths() const { return build_.IndexPaths(); }

 private:
  void NotifyFilesCompiled(int32_t n);

  Env* env_;
  EngineOwner* owner_;
  IndexLocation location_;
  bool located_ = false;  // location_ was resolved or given
  IndexStores index_{env_};
  IndexBuild build_{&index_, owner_};
  IndexSearch search_{&index_};
};

}  // namespace quorbix
