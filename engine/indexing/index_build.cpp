// The index build: the roots, the directory scan into the scratch lists, and the
// passes that read the listed documents and commit their words.
#include "engine/indexing/index_build.h"

#include "engine/indexing/build_cancel.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

#include "engine/indexing/read_ahead.h"
#include "engine/indexing/scan_folder_report.h"

namespace quorbix {

namespace {

// Whether the documents of type are read by the read-ahead's workers: text and pages, whose
// readers need nothing of the calling thread and hold at most a few MiB each.
bool IsReadAhead(DocumentType type) { return type == kHtmlDocument || type == kTextDocument; }

// A posting holds 16 bits of occurrences; a word met more often than that in one
// document keeps the highest count that fits rather than wrapping to a small one.
uint16_t HitCount(uint32_t occurrences) {
  return static_cast<uint16_t>(std::min<uint32_t>(occurrences, 0xFFFF));
}

}  // namespace

HRESULT IndexBuild::AddIndexPath(const char* path) {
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

HRESULT IndexBuild::ResetIndexPath() {
  indexPaths_.clear();
  return S_OK;
}

HRESULT IndexBuild::Build(int32_t doctypes) {
  if (!index_->Initialized()) return E_ENGINE_NOT_INITIALIZED;
  documentsIndexed_ = 0;
  documentsLostToMemory_ = false;
  HRESULT result = S_OK;

  // Without its lists a build could only lose documents: an index directory that takes
  // no file fails it at once.
  HRESULT created = lists_.Create(index_->GetEnv(), index_->Location());
  if (FAILED(created)) return created;

  BuildCancel cancel;
  passedOver_ = PassedOver();
  {
    DirectoryScan scan(index_->GetEnv(), &lists_, doctypes, owner_);
    // Beyond this many records of a type the passes would take none: a document that cannot
    // be read does not count toward the limit, so a list may need more than the limit, but
    // past ten times it nine in ten would have to be unreadable. The rest are counted.
    scan.SetListLimit(documentLimit_ <= INT32_MAX / kListedPerDocument
                          ? documentLimit_ * kListedPerDocument
                          : INT32_MAX);
    scan.SetCancel(cancel.Flag());
    // Told until the scan is over: the passes that follow read documents, not folders.
    ScanFolderReport report;
    scan.SetFolderReport(&report);
    for (const std::unique_ptr<char[]>& root : indexPaths_) scan.Scan(root.get());
    passedOver_ = scan.passedOver();
  }
  NotifyFilesFound(lists_.Total());
  lists_.Rewind();

  int32_t taken = 0;
  if (cancel.Requested()) {
    result = E_ABORT;
  } else if (CreateReaders()) {
    // Word documents are read through Word's automation object, which lives on this thread.
    ReadAhead ahead(index_->GetEnv());
    ReadAheadCursor cursor;
    const bool readingAhead = readAheadWorkers_ > 0 && ahead.Start(readAheadWorkers_);
    for (DocumentType type : ScratchLists::kPassOrder) {
      for (int32_t k = 0; k < lists_.Count(type) && documentsIndexed_ < documentLimit_; ++k) {
        // Between documents: what was read so far is dropped, the saved index stays.
        if (cancel.Requested()) {
          result = E_ABORT;
          break;
        }
        ++taken;
        if (readingAhead && IsReadAhead(type)) {
          QueueReadAhead(&ahead, &cursor);
          const ReadAhead::Document* document = ahead.Next();
          if (document->recordRead) {
            TakeUp(document->record, type, &document->words, &result);
          } else {
            lists_.LoseRecord();
          }
        } else {
          TakeUpRecord(type, &result);
        }
      }
    }
  } else {
    // Without a reader for every type the index would lack documents for no reason the
    // user could see: nothing is taken up and the build fails, so the saved index stays.
    result = E_OUTOFMEMORY;
  }

  if (result != E_ABORT) passedOver_.Count(kPassedOverOverLimit, lists_.Total() - taken);
  // A document whose text did not fit in memory is missing: the saved index stays.
  if (documentsLostToMemory_ && SUCCEEDED(result)) result = E_OUTOFMEMORY;
  NotifyFilesCompiled(documentsIndexed_);

  lists_.Remove();
  for (std::unique_ptr<TokenCounter>& reader : readers_) reader.reset();
  words_.Clear();
  // Documents lost with a scratch list would leave a smaller index in place of the saved one.
  if (SUCCEEDED(result) && FAILED(lists_.Result())) result = lists_.Result();
  return result;
}

bool IndexBuild::CreateReaders() {
  for (DocumentType type : ScratchLists::kPassOrder) {
    readers_[type] = NewTokenCounter(type, index_->GetEnv());
    if (readers_[type] == nullptr) return false;
  }
  return true;
}

void IndexBuild::TakeUpRecord(DocumentType type, HRESULT* result) {
  ScratchRecord record;
  if (!lists_.Read(type, &record)) {
    lists_.LoseRecord();  // the document is lost to this build: it fails
    return;               // and never takes up a record not read
  }
  TakeUp(record, type, nullptr, result);
}

int IndexBuild::DefaultReadAheadWorkers() {
  // A core for each worker beside the calling thread, up to three, whose readers and
  // queued documents keep the build's memory in bounds; two even on one core, where reading
  // still waits on a slow disk or share.
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::min(std::max(cores, 3u) - 1, 3u));
}

void IndexBuild::QueueReadAhead(ReadAhead* ahead, ReadAheadCursor* cursor) {
  // The lists are read in pass order, each to its end, so documents come back in the
  // order in which the passes take them up.
  static constexpr DocumentType kReadAheadOrder[] = {kHtmlDocument, kTextDocument};
  while (ahead->HasRoom() && cursor->list < 2) {
    const DocumentType type = kReadAheadOrder[cursor->list];
    if (cursor->read >= lists_.Count(type)) {
      ++cursor->list;
      cursor->read = 0;
      continue;
    }
    ++cursor->read;
    ScratchRecord record = {};
    const bool read = lists_.Read(type, &record);
    ahead->Queue(record, read, !HoldsUnshownCharacters(record.path), type);
  }
}

void IndexBuild::TakeUp(const ScratchRecord& record, DocumentType type, const DocumentWords* words,
                        HRESULT* result) {
  FileEntry* fileEntry = nullptr;
  const char* storedPath = nullptr;
  HRESULT added = index_->GetFileTable()->AddFile(record.path, &fileEntry, &storedPath);
  if (FAILED(added)) {
    // The document is passed over and the pass goes on, but the build reports the first
    // such failure: an index that lacks documents must not replace the saved one.
    if (SUCCEEDED(*result)) *result = added;
    return;
  }
  if (words == nullptr) words = &ReadHere(record, type);
  // An unreadable document keeps its entry, without words, and is not counted as indexed;
  // one whose name the code page cannot spell was counted by the scan already.
  if (words->Readable()) {
    if (!Commit(fileEntry, *words)) return;
    ++documentsIndexed_;
  } else if (!HoldsUnshownCharacters(record.path)) {
    passedOver_.Count(kPassedOverUnread);
  }
  if (documentsIndexed_ % 10 == 0) NotifyFilesCompiled(documentsIndexed_);
}

const DocumentWords& IndexBuild::ReadHere(const ScratchRecord& record, DocumentType type) {
  if (HoldsUnshownCharacters(record.path)) {
    words_.Clear();
  } else {
    words_.Read(&tokenizer_, readers_[type].get(), record.path, record.findData.nFileSizeHigh,
                record.findData.nFileSizeLow);
  }
  return words_;
}

bool IndexBuild::Commit(FileEntry* fileEntry, const DocumentWords& words) {
  const std::vector<DocumentWords::Word>& list = words.Words();
  try {
    wordEntries_.resize(list.size());
  } catch (const std::bad_alloc&) {
    documentsLostToMemory_ = true;
    return false;
  }

  // The words enter the dictionary in the order they were first met; where one cannot,
  // the document ends at its first occurrence, as it would token by token.
  uint32_t end = words.TokenCount();
  size_t found = 0;
  for (; found < list.size(); ++found) {
    const DocumentWords::Word& word = list[found];
    wordEntries_[found] = index_->GetDictionary()->FindWord(words.Text(word), word.bucket, true);
    if (wordEntries_[found] == nullptr) {
      end = word.first;
      break;
    }
  }
  const uint32_t excerptLength = words.ExcerptLengthThrough(end);
  memcpy(fileEntry->excerpt, words.Excerpt(), excerptLength);
  fileEntry->excerpt[excerptLength] = '\0';
  if (end == words.TokenCount()) {
    for (size_t i = 0; i < found; ++i) wordEntries_[i]->occurrences += list[i].count;
  } else {
    const std::vector<uint32_t>& sequence = words.Sequence();
    for (uint32_t i = 0; i < end; ++i) ++wordEntries_[sequence[i]]->occurrences;
  }
  if (found < list.size()) return false;
  if (words.OutOfMemory()) {
    documentsLostToMemory_ = true;
    return false;
  }
  fileEntry->wordCount = words.TokenCount();

  // Postings by bucket, and within a bucket in the order the words were first met.
  uint32_t starts[Dictionary::kBucketCount + 1] = {};
  for (const DocumentWords::Word& word : list) ++starts[word.bucket + 1];
  for (uint32_t bucket = 0; bucket < Dictionary::kBucketCount; ++bucket) {
    starts[bucket + 1] += starts[bucket];
  }
  try {
    postingOrder_.resize(list.size());
  } catch (const std::bad_alloc&) {
    documentsLostToMemory_ = true;
    return false;
  }
  for (uint32_t i = 0; i < list.size(); ++i) postingOrder_[starts[list[i].bucket]++] = i;
  for (uint32_t i : postingOrder_) {
    if (index_->GetPostingStore()->AddPosting(fileEntry->fileNo, wordEntries_[i],
                                              HitCount(list[i].count)) == nullptr) {
      return false;  // the document's postings are incomplete: it is not counted
    }
  }
  return true;
}

void IndexBuild::NotifyFilesFound(int32_t n) {
  if (owner_ != nullptr) owner_->NotifyFilesFound(n);
}

void IndexBuild::NotifyFilesCompiled(int32_t n) {
  if (owner_ != nullptr) owner_->NotifyFilesCompiled(n);
}

}  // namespace quorbix
