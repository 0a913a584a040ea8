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
#include <string>

#include "engine/indexing/build_cancel.h"
#include "engine/indexing/engine_owner.h"
#include "engine/indexing/index_build.h"
#include "engine/indexing/scan_folder_report.h"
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

  // Forgets the query, then IndexStores::Init in the process's index directory
  // (IndexLocation::Resolve through env), told anew by each call.
  HRESULT Init(bool load);
  // The same in location's directory, which the following Index and Commit calls use.
  HRESULT Init(const IndexLocation& location, bool load);
  // IndexStores::Commit.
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
  // IndexBuild::AddIndexPath.
  HRESULT AddIndexPath(const char* path);
  // IndexBuild::ResetIndexPath.
  HRESULT ResetIndexPath();
  // The index directory of the last Init, or the process's before any (see Init).
  const IndexLocation& Location();
  // IndexBuild::DocumentsIndexed.
  int32_t DocumentsIndexed() const { return build_.DocumentsIndexed(); }
  // IndexStores::LastObstacle, of the last Init, Commit or Index.
  const SaveObstacle& LastObstacle() const { return index_.LastObstacle(); }
  // See IndexStores::Refusal.
  const std::string& IndexRefusal() const { return index_.Refusal(); }

  // --- Index build ---

  // IndexBuild::Build, reporting progress to the owner.
  HRESULT Build(int32_t doctypes);
  // What the current or last build passed over (IndexBuild::passedOver).
  const PassedOver& BuildPassedOver() const { return build_.passedOver(); }
  // Stops every build running in this process (BuildCancel::CancelAll): Index then fails
  // with E_ABORT, its scratch lists removed, and loads the saved index, untouched, again.
  // False when no build was running.
  static bool CancelBuilds() { return BuildCancel::CancelAll(); }
  // The folder that the scan of a build running in this process is in now
  // (ScanFolderReport::Current); "" when none is scanning.
  static std::string ScanFolder() { return ScanFolderReport::Current(); }
  // IndexBuild::SetDocumentLimitForTesting.
  void SetDocumentLimitForTesting(int32_t limit) { build_.SetDocumentLimitForTesting(limit); }
  // IndexSearch::SetListingThresholdForTesting.
  void SetListingThresholdForTesting(size_t threshold) {
    search_.SetListingThresholdForTesting(threshold);
  }
  // IndexBuild::SetReadAheadWorkers.
  void SetReadAheadWorkers(int workers) { build_.SetReadAheadWorkers(workers); }
  // IndexBuild::DefaultReadAheadWorkers.
  static int DefaultReadAheadWorkers() { return IndexBuild::DefaultReadAheadWorkers(); }

  // --- Search ---

  // IndexSearch::InitSearch, ExecuteSearch and ClearQuery.
  HRESULT InitSearch(const char* words);
  HRESULT ExecuteSearch();
  void ClearQuery();

  // --- Result documents ---

  // WriteResultPage (result_writer.h) of the last result, as an RTF or an HTML page.
  HRESULT CreateRTF(const OwnPath& file, int32_t first, int32_t count);
  HRESULT CreateHTML(const OwnPath& file, int32_t first, int32_t count);

  // --- State, for the automation object and for inspection ---

  // IndexStores::Initialized and its stores, IndexSearch's query and results, IndexBuild's
  // roots.
  bool Initialized() const { return index_.Initialized(); }
  Dictionary* GetDictionary() const { return index_.GetDictionary(); }
  FileTable* GetFileTable() const { return index_.GetFileTable(); }
  PostingStore* GetPostingStore() const { return index_.GetPostingStore(); }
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
