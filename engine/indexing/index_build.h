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

#include "engine/indexing/directory_scan.h"
#include "engine/indexing/document_words.h"
#include "engine/indexing/engine_owner.h"
#include "engine/indexing/passed_over.h"
#include "engine/indexing/scratch_lists.h"
#include "engine/indexing/word_scanner.h"
#include "engine/platform/env.h"
#include "engine/platform/hresult.h"
#include "engine/readers/document_types.h"
#include "engine/store/index_stores.h"

namespace quorbix {

class ReadAhead;

class IndexBuild {
 public:
  static constexpr int32_t kMaxDocumentsPerBuild = 5000;
  // A type's scratch list holds at most this many records per document the build may take.
  static constexpr int32_t kListedPerDocument = 10;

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
  // (kTextMask | kWordMask | kHtmlMask | kSheetsMask | kPdfMask) into the index's stores,
  // reporting progress to the owner. E_ABORT when BuildCancel::CancelAll stopped it, between
  // folders of the scan or between documents; the stores then hold part of the documents.
  HRESULT Build(int32_t doctypes);

  // Documents read and committed by the current or last build; -1 before any build.
  int32_t DocumentsIndexed() const { return documentsIndexed_; }
  // Records appended to the text, Word and HTML scratch lists by the last scan.
  int32_t ListCount(DocumentType type) const { return lists_.Count(type); }
  // What the current or last build passed over, by reason.
  const PassedOver& passedOver() const { return passedOver_; }

  // Lowers the documents-per-build limit (tests only).
  void SetDocumentLimitForTesting(int32_t limit) { documentLimit_ = limit; }
  // The threads that read and tokenise text and HTML documents ahead of their commit; 0
  // reads every document on the calling thread. What is built does not depend on it.
  void SetReadAheadWorkers(int workers) { readAheadWorkers_ = workers; }
  // The workers a build uses unless told otherwise: two or three, as the machine has cores.
  static int DefaultReadAheadWorkers();

 private:
  // Where the read-ahead stands in the lists it reads: the HTML list (0) or the text list
  // (1), and the records read from it.
  struct ReadAheadCursor {
    int list = 0;
    int32_t read = 0;
  };

  // Creates a reader of each type; false when memory ran out.
  bool CreateReaders();
  // Takes up the next record of type's list, read on this thread.
  void TakeUpRecord(DocumentType type, HRESULT* result);
  // Takes up the document of record, read ahead into words or, when words is null, read
  // here and now.
  void TakeUp(const ScratchRecord& record, DocumentType type, const DocumentWords* words,
              HRESULT* result);
  // Reads the document of record with type's reader on this thread.
  const DocumentWords& ReadHere(const ScratchRecord& record, DocumentType type);
  // Queues the next listed documents for reading ahead while there is room.
  void QueueReadAhead(ReadAhead* ahead, ReadAheadCursor* cursor);
  // Records the words of the document of fileEntry in the index; false when it could not
  // be recorded whole (memory ran out, or the dictionary or postings took no more).
  bool Commit(FileEntry* fileEntry, const DocumentWords& words);
  void NotifyFilesFound(int32_t n);
  void NotifyFilesCompiled(int32_t n);

  IndexStores* index_;
  EngineOwner* owner_;
  int32_t documentsIndexed_ = -1;
  // By DocumentType, during a build.
  std::unique_ptr<TokenCounter> readers_[kDocumentTypeCount];
  Tokenizer tokenizer_;                       // of the documents read on this thread
  DocumentWords words_;                       // of the document read on this thread
  ScratchLists lists_;
  std::list<std::unique_ptr<char[]>> indexPaths_;  // kMaxPath bytes each
  int32_t documentLimit_ = kMaxDocumentsPerBuild;
  PassedOver passedOver_;
  bool documentsLostToMemory_ = false;  // a document of this build could not be scanned
  int readAheadWorkers_ = DefaultReadAheadWorkers();
  std::vector<WordEntry*> wordEntries_;  // Commit's, by the document's word
  std::vector<uint32_t> postingOrder_;   // Commit's
};

}  // namespace quorbix
