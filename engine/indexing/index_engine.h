// The engine core: owns the three index stores and everything an index build or
// a search needs between calls. Its operations are spread over several sources:
// index_engine.cpp (lifecycle), index_build.cpp (the build), engine/search/
// (search, ranking and the result writers).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/indexing/document_reader.h"
#include "engine/indexing/engine_owner.h"
#include "engine/platform/env.h"
#include "engine/platform/hresult.h"
#include "engine/search/presence_check.h"
#include "engine/search/result_list.h"
#include "engine/store/index_stores.h"
#include "engine/store/record_file.h"

namespace quorbix {

struct BatchWord;   // index_build.cpp
class SearchRound;  // engine/search/search_round.h
class DocumentWords;
class ReadAhead;

class IndexEngine {
 public:
  static constexpr int32_t kMaxDocumentsPerBuild = 5000;
  static constexpr uint32_t kMaxDocumentSize = 3145728;  // 3 MiB
  static constexpr uint32_t kBatchCapacity = 1;
  static constexpr size_t kQueryWordBytes = 256;  // a query word and its zero byte

  // A core that is not initialised; owner (not owned, may be null) receives the progress
  // reports of builds and must outlive the core.
  explicit IndexEngine(EngineOwner* owner);
  // Forgets the query, frees the stores without saving them.
  virtual ~IndexEngine();

  IndexEngine(const IndexEngine&) = delete;
  IndexEngine& operator=(const IndexEngine&) = delete;

  // --- Lifecycle ---

  // Replaces the stores with empty ones and, when load is set, loads them from the index
  // directory. S_OK, or S_FALSE when the posting store's position file could not be opened;
  // E_ENGINE_BUSY (the stores kept) when another process's save does not end in time.
  HRESULT Init(bool load);
  // Saves the stores: the six index files are replaced all at once. S_OK; E_ENGINE_WRITE
  // when they could not be written (the old files stay as they were);
  // E_ENGINE_NOT_INITIALIZED before any Init; E_ENGINE_BUSY as for Init.
  HRESULT Commit();
  // Rebuilds and saves the index from the roots (Init(false), Build, Commit), reporting
  // compiled 0 first and the final count after the build. E_ENGINE_BUSY at once, with
  // nothing changed, while another build runs anywhere in the system (this thread
  // included); otherwise the first failure of the three steps.
  HRESULT Index(int32_t doctypes);
  // Appends a copy of path to the roots of the next build. E_INVALIDARG for a null path or
  // one of kMaxPath bytes or more, E_OUTOFMEMORY when it cannot be stored.
  HRESULT AddIndexPath(const char* path);
  // Forgets every root.
  HRESULT ResetIndexPath();
  // Documents read and committed by the current or last build; -1 before any build.
  int32_t DocumentsIndexed() const { return documentsIndexed_; }

  // --- Index build ---

  // Builds a fresh index from the roots for the document types in doctypes
  // (kTextMask | kWordMask | kHtmlMask), reporting progress to the owner.
  HRESULT Build(int32_t doctypes);
  // Lists the documents below dir in the scratch lists; always 0.
  int ScanDirectory(const char* dir);
  // The DocumentType of a file name under the document types of the current build.
  DocumentType ClassifyFile(const char* name) const;
  // Reads the documents of the batch and records their words; false when memory ran out.
  bool CommitBatch();
  // Lowers the documents-per-build limit (tests only).
  void SetDocumentLimitForTesting(int32_t limit) { documentLimit_ = limit; }
  // Makes a search list a directory once this many of its documents are in it (tests only;
  // SIZE_MAX: never).
  void SetListingThresholdForTesting(size_t threshold) { listingThreshold_ = threshold; }
  // The threads that read and tokenise text and HTML documents ahead of their commit; 0
  // reads every document on the calling thread. What is built does not depend on it.
  void SetReadAheadWorkers(int workers) { readAheadWorkers_ = workers; }
  // The workers a build uses unless told otherwise: two or three, as the machine has cores.
  static int DefaultReadAheadWorkers();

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
  const char* WrongWord() const { return wrongWord_; }
  const ResultList& Results() const { return results_; }
  uint32_t QueryWordCount() const { return queryWordCount_; }
  WordEntry* QueryWord(uint32_t i) const { return queryWords_[i]; }
  const std::list<std::unique_ptr<char[]>>& IndexPaths() const { return indexPaths_; }
  // Records appended to the text, Word and HTML scratch lists by the last scan.
  int32_t ListCount(DocumentType type) const { return listCounts_[type]; }

 private:
  // A document taken up and not yet committed.
  struct BatchSlot {
    FileEntry* fileEntry;
    DocumentType type;
    const char* path;
    uint32_t sizeHigh;
    uint32_t sizeLow;
  };

  // Where the read-ahead stands in the lists it reads: the HTML list (0) or the text list
  // (1), and the records read from it.
  struct ReadAheadCursor {
    int list = 0;
    int32_t read = 0;
  };

  void TakeUpRecord(RecordFile* list, DocumentType type, HRESULT* result);
  // Takes up the document of record, read ahead into words or, when words is null, to be
  // read by CommitBatch.
  void TakeUp(const ScratchRecord& record, DocumentType type, const DocumentWords* words,
              HRESULT* result);
  // Queues the next listed documents for reading ahead while there is room.
  void QueueReadAhead(ReadAhead* ahead, ReadAheadCursor* cursor);
  // CommitBatch for the one document of the batch, whose words were read ahead.
  bool CommitReadAhead(const DocumentWords& words);
  void ListFile(const FindData& data, const char* path);
  template <typename Visit>
  void WalkChains(Visit visit) const;
  void Survey(SearchRound* round, uint16_t fileNo);
  void CheckPresence(SearchRound* round);
  void AddHit(SearchRound* round, const Posting& posting, uint32_t word);
  void SortResults();
  static bool RanksBefore(const ResultEntry& a, const ResultEntry& b);
  RecordFile* ScratchList(DocumentType type);
  // Creates (or empties) the three lists; E_ENGINE_WRITE, all of them closed, when one
  // cannot be created.
  HRESULT CreateScratchLists();
  // Moves a list back to its first record; a failure fails the build.
  void RewindScratchList(DocumentType type);
  void NotifyFilesFound(int32_t n);
  void NotifyFilesCompiled(int32_t n);

  IndexStores index_;
  char wrongWord_[kQueryWordBytes] = {};
  ResultList results_;
  int32_t documentsIndexed_ = -1;
  EngineOwner* owner_;
  BatchWord* batchWords_[Dictionary::kBucketCount] = {};
  BatchSlot batch_[kBatchCapacity] = {};
  uint16_t batchCount_ = 0;
  std::unique_ptr<DocumentReader> readers_[3];
  int32_t documentTypes_ = 0;
  RecordFile wordList_;                            // "Quorbix_001.tmp"
  RecordFile htmlList_;                            // "Quorbix_002.tmp"
  RecordFile textList_;                            // "Quorbix_003.tmp"
  int32_t listCounts_[3] = {};                     // by DocumentType: text, Word, HTML
  HRESULT scratchResult_ = S_OK;                   // E_ENGINE_WRITE once a list failed
  std::list<std::unique_ptr<char[]>> indexPaths_;  // kMaxPath bytes each
  WordEntry* queryWords_[kMaxQueryWords] = {};
  uint32_t queryWordCount_ = 0;
  int32_t documentLimit_ = kMaxDocumentsPerBuild;
  bool documentsLostToMemory_ = false;  // a document of this build could not be scanned
  size_t listingThreshold_ = PresenceCheck::kPlatformListingThreshold;
  int readAheadWorkers_ = DefaultReadAheadWorkers();
  std::vector<WordEntry*> wordEntries_;      // CommitReadAhead's, by the document's word
  std::vector<uint32_t> postingOrder_;       // CommitReadAhead's
  std::vector<FileIdentity> scanAncestors_;  // directories being scanned, for link cycles
};

}  // namespace quorbix
