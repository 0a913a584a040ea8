// The index build: the scan of the roots into the scratch lists, and the passes that
// read the listed documents (ahead of their commit where they can) and commit their
// words to the index. It borrows the index, whose stores it fills, and reports its
// progress to the engine's owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/indexing/engine_owner.h"
#include "engine/platform/env.h"
#include "engine/platform/hresult.h"
#include "engine/readers/document_reader.h"
#include "engine/readers/document_types.h"
#include "engine/store/index_stores.h"
#include "engine/store/record_file.h"

namespace quorbix {

struct BatchWord;  // index_build.cpp
class DocumentWords;
class ReadAhead;

class IndexBuild {
 public:
  static constexpr int32_t kMaxDocumentsPerBuild = 5000;
  static constexpr uint32_t kMaxDocumentSize = 3145728;  // 3 MiB
  static constexpr uint32_t kBatchCapacity = 1;

  // A build into index (borrowed, must outlive it) that has no roots; owner (not owned,
  // may be null) receives its progress reports and must outlive it.
  IndexBuild(IndexStores* index, EngineOwner* owner) : index_(index), owner_(owner) {}

  IndexBuild(const IndexBuild&) = delete;
  IndexBuild& operator=(const IndexBuild&) = delete;

  // Appends a copy of path to the roots of the next build. E_INVALIDARG for a null path or
  // one of kMaxPath bytes or more, E_OUTOFMEMORY when it cannot be stored.
  HRESULT AddIndexPath(const char* path);
  // Forgets every root.
  HRESULT ResetIndexPath();
  const std::list<std::unique_ptr<char[]>>& IndexPaths() const { return indexPaths_; }

  // Builds a fresh index from the roots for the document types in doctypes
  // (kTextMask | kWordMask | kHtmlMask) into the index's stores, reporting progress to
  // the owner.
  HRESULT Build(int32_t doctypes);
  // Lists the documents below dir in the scratch lists; always 0.
  int ScanDirectory(const char* dir);
  // The DocumentType of a file name under the document types of the current build.
  DocumentType ClassifyFile(const char* name) const;
  // Reads the documents of the batch and records their words; false when memory ran out.
  bool CommitBatch();

  // Documents read and committed by the current or last build; -1 before any build.
  int32_t DocumentsIndexed() const { return documentsIndexed_; }
  // Records appended to the text, Word and HTML scratch lists by the last scan.
  int32_t ListCount(DocumentType type) const { return listCounts_[type]; }

  // Lowers the documents-per-build limit (tests only).
  void SetDocumentLimitForTesting(int32_t limit) { documentLimit_ = limit; }
  // The threads that read and tokenise text and HTML documents ahead of their commit; 0
  // reads every document on the calling thread. What is built does not depend on it.
  void SetReadAheadWorkers(int workers) { readAheadWorkers_ = workers; }
  // The workers a build uses unless told otherwise: two or three, as the machine has cores.
  static int DefaultReadAheadWorkers();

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
  RecordFile* ScratchList(DocumentType type);
  // Creates (or empties) the three lists; E_ENGINE_WRITE, all of them closed, when one
  // cannot be created.
  HRESULT CreateScratchLists();
  // Closes the three lists and removes their files.
  void RemoveScratchLists();
  // Moves a list back to its first record; a failure fails the build.
  void RewindScratchList(DocumentType type);
  void NotifyFilesFound(int32_t n);
  void NotifyFilesCompiled(int32_t n);

  IndexStores* index_;
  EngineOwner* owner_;
  int32_t documentsIndexed_ = -1;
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
  int32_t documentLimit_ = kMaxDocumentsPerBuild;
  bool documentsLostToMemory_ = false;  // a document of this build could not be scanned
  int readAheadWorkers_ = DefaultReadAheadWorkers();
  std::vector<WordEntry*> wordEntries_;      // CommitReadAhead's, by the document's word
  std::vector<uint32_t> postingOrder_;       // CommitReadAhead's
  std::vector<FileIdentity> scanAncestors_;  // directories being scanned, for link cycles
};

}  // namespace quorbix
