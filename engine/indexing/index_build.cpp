// The index build: the roots, the directory scan into the scratch lists, and the
// passes that read the listed documents and commit their words.
#include "engine/indexing/index_build.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

#include "engine/indexing/document_words.h"
#include "engine/indexing/read_ahead.h"
#include "engine/indexing/word_scanner.h"
#include "engine/readers/html_reader.h"
#include "engine/readers/text_reader.h"
#include "engine/readers/word_reader.h"

namespace quorbix {

// One distinct word of the batch being committed: its dictionary entry and how often
// each document of the batch holds it. Elements of one bucket form a list in the order
// the words were first met.
struct BatchWord {
  WordEntry* entry;
  uint32_t counts[IndexBuild::kBatchCapacity];
  BatchWord* next;
};

namespace {

// The lists are created, and the passes take them, in this order.
constexpr DocumentType kPassOrder[] = {kWordDocument, kHtmlDocument, kTextDocument};

const char* ScratchListName(DocumentType type) {
  switch (type) {
    case kWordDocument:
      return kWordListFile;
    case kHtmlDocument:
      return kHtmlListFile;
    default:
      return kTextListFile;
  }
}

// Counts one occurrence of token in document slot of the batch: in the element of
// *list that holds the word, or in a new one appended to the list. False when memory
// ran out (or the dictionary cannot take the word).
bool CountWord(Dictionary* dictionary, BatchWord** list, uint32_t bucket, const char* token,
               uint32_t slot) {
  BatchWord** tail = list;
  for (BatchWord* element = *list; element != nullptr; element = element->next) {
    const char* text = dictionary->WordText(element->entry->textRef);
    if (text != nullptr && Dictionary::SameWord(text, token) == 0) {
      ++element->counts[slot];
      ++element->entry->occurrences;
      return true;
    }
    tail = &element->next;
  }
  WordEntry* entry = dictionary->FindWord(token, bucket, true);
  if (entry == nullptr) return false;
  BatchWord* element = new (std::nothrow) BatchWord();
  if (element == nullptr) return false;
  element->entry = entry;
  element->counts[slot] = 1;
  ++entry->occurrences;
  *tail = element;
  return true;
}

// The ANSI file search shows each character of a name that the code page lacks as '?',
// which no real name holds and which opens nothing.
bool HoldsUnshownCharacters(const char* name) { return strchr(name, '?') != nullptr; }

// The name under which the ANSI calls reach the entry: its long name when the code page
// holds it, else its short name; null when it has none.
const char* OpenableName(const FindData& data) {
  if (!HoldsUnshownCharacters(data.cFileName)) return data.cFileName;
  return data.cAlternateFileName[0] != '\0' ? data.cAlternateFileName : nullptr;
}

// A cloud provider's placeholder (OneDrive's "online only" files, an offline file) fetches
// its content when it is read: a build would download every such document of a synced
// folder. Its directory entry carries the attributes that say so.
bool RecallsFromCloud(const FindData& data) {
  return (data.dwFileAttributes & (kFileAttributeOffline | kFileAttributeRecallOnOpen |
                                   kFileAttributeRecallOnDataAccess)) != 0;
}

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
  documentTypes_ = doctypes;
  documentsIndexed_ = 0;
  batchCount_ = 0;
  documentsLostToMemory_ = false;
  for (int32_t& count : listCounts_) count = 0;
  HRESULT result = S_OK;

  // Without its lists a build could only lose documents: an index directory that takes
  // no file fails it at once.
  scratchResult_ = CreateScratchLists();
  if (FAILED(scratchResult_)) return scratchResult_;

  scanAncestors_.clear();
  for (const std::unique_ptr<char[]>& root : indexPaths_) {
    if (ScanDirectory(root.get()) < 0) break;
  }
  scanAncestors_.clear();
  NotifyFilesFound(listCounts_[kTextDocument] + listCounts_[kWordDocument] +
                   listCounts_[kHtmlDocument]);

  // A list that was closed after a failed write reads nothing.
  for (DocumentType type : kPassOrder) RewindScratchList(type);

  readers_[kTextDocument].reset(new (std::nothrow) TextReader());
  readers_[kWordDocument].reset(new (std::nothrow) WordReader());
  readers_[kHtmlDocument].reset(new (std::nothrow) HtmlReader());
  batchCount_ = 0;
  if (readers_[kTextDocument] && readers_[kWordDocument] && readers_[kHtmlDocument]) {
    // Word documents are read through Word's automation object, which lives on this thread.
    ReadAhead ahead;
    ReadAheadCursor cursor;
    const bool readingAhead = readAheadWorkers_ > 0 && ahead.Start(readAheadWorkers_);
    for (DocumentType type : kPassOrder) {
      RecordFile* list = ScratchList(type);
      for (int32_t k = 0; k < listCounts_[type] && documentsIndexed_ < documentLimit_; ++k) {
        if (readingAhead && type != kWordDocument) {
          QueueReadAhead(&ahead, &cursor);
          const ReadAhead::Document* document = ahead.Next();
          if (document->recordRead) {
            TakeUp(document->record, type, &document->words, &result);
          } else {
            scratchResult_ = E_ENGINE_WRITE;  // as TakeUpRecord: the build fails
          }
        } else {
          TakeUpRecord(list, type, &result);
        }
      }
    }
  } else {
    // Without a reader for every type the index would lack documents for no reason the
    // user could see: nothing is taken up and the build fails, so the saved index stays.
    result = E_OUTOFMEMORY;
  }

  if (batchCount_ > 0 && CommitBatch()) documentsIndexed_ += batchCount_;
  batchCount_ = 0;
  // A document whose text did not fit in memory is missing: the saved index stays.
  if (documentsLostToMemory_ && SUCCEEDED(result)) result = E_OUTOFMEMORY;
  NotifyFilesCompiled(documentsIndexed_);

  RemoveScratchLists();
  for (std::unique_ptr<DocumentReader>& reader : readers_) reader.reset();
  // Documents lost with a scratch list would leave a smaller index in place of the saved one.
  if (SUCCEEDED(result) && FAILED(scratchResult_)) result = scratchResult_;
  return result;
}

int IndexBuild::ScanDirectory(const char* dir) {
  // A directory reached again through a link below it would be walked without end.
  FileIdentity identity;
  bool known = Env::Default()->DirectoryIdentity(dir, &identity);
  if (known &&
      std::find(scanAncestors_.begin(), scanAncestors_.end(), identity) != scanAncestors_.end()) {
    return 0;
  }
  if (known) {
    try {
      scanAncestors_.push_back(identity);
    } catch (const std::bad_alloc&) {
      return 0;  // without its identity on the stack a cycle through it could not end
    }
  }

  char pattern[kMaxPath];
  FindData data;
  FindHandle* search = nullptr;
  if (JoinPath(dir, "*.*", pattern)) search = Env::Default()->FindFirst(pattern, &data);
  if (search != nullptr) {
    do {
      data.cFileName[kMaxPath - 1] = '\0';
      data.cAlternateFileName[sizeof(data.cAlternateFileName) - 1] = '\0';
      if (strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0) continue;
      const bool directory = (data.dwFileAttributes & kFileAttributeDirectory) != 0;
      const char* name = OpenableName(data);
      // A directory that cannot be named cannot be searched; a file that cannot be named
      // keeps its place in the lists under its shown name but is never opened.
      if (name == nullptr && directory) continue;
      // An entry whose full path does not fit a path buffer is passed over.
      char path[kMaxPath];
      if (!JoinPath(dir, name != nullptr ? name : data.cFileName, path)) continue;
      if (directory) {
        ScanDirectory(path);
      } else if (data.nFileSizeHigh == 0 && data.nFileSizeLow <= kMaxDocumentSize &&
                 !RecallsFromCloud(data)) {
        ListFile(data, path);
      }
    } while (Env::Default()->FindNext(search, &data));
    Env::Default()->FindClose(search);
  }

  if (known) scanAncestors_.pop_back();
  return 0;
}

void IndexBuild::ListFile(const FindData& data, const char* path) {
  DocumentType type = ClassifyFile(data.cFileName);
  if (type != kNotIndexed) {
    ScratchRecord record;
    memset(&record, 0, sizeof(record));
    record.findData = data;
    strcpy(record.path, path);  // path fits: JoinPath built it in a buffer of this size
    RecordFile* list = ScratchList(type);
    if (SUCCEEDED(list->Append(&record, sizeof(record)))) {
      ++listCounts_[type];
    } else {
      // A failed write may have left part of a record behind, and a record appended after
      // it would be read back askew: the list takes nothing more, the passes read nothing
      // from it, and the build fails.
      list->Close();
      scratchResult_ = E_ENGINE_WRITE;
    }
  }
  int32_t listed =
      listCounts_[kTextDocument] + listCounts_[kWordDocument] + listCounts_[kHtmlDocument];
  if (listed % 10 == 0) NotifyFilesFound(listed);
}

DocumentType IndexBuild::ClassifyFile(const char* name) const {
  return quorbix::ClassifyFile(name, documentTypes_);
}

void IndexBuild::TakeUpRecord(RecordFile* list, DocumentType type, HRESULT* result) {
  ScratchRecord record;
  if (FAILED(list->Read(&record, sizeof(record)))) {
    scratchResult_ = E_ENGINE_WRITE;  // the document is lost to this build: it fails
    return;                           // and never takes up a record not read
  }
  record.path[kMaxPath - 1] = '\0';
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
    if (cursor->read >= listCounts_[type]) {
      ++cursor->list;
      cursor->read = 0;
      continue;
    }
    ++cursor->read;
    ScratchRecord record = {};
    const bool read = SUCCEEDED(ScratchList(type)->Read(&record, sizeof(record)));
    record.path[kMaxPath - 1] = '\0';
    ahead->Queue(record, read, !HoldsUnshownCharacters(record.path), type);
  }
}

void IndexBuild::TakeUp(const ScratchRecord& record, DocumentType type, const DocumentWords* words,
                         HRESULT* result) {
  BatchSlot& slot = batch_[batchCount_];
  slot.sizeHigh = record.findData.nFileSizeHigh;
  slot.sizeLow = record.findData.nFileSizeLow;
  slot.type = type;
  HRESULT added = index_->GetFileTable()->AddFile(record.path, &slot.fileEntry, &slot.path);
  if (FAILED(added)) {
    // The document is passed over and the pass goes on, but the build reports the first
    // such failure: an index that lacks documents must not replace the saved one.
    if (SUCCEEDED(*result)) *result = added;
    return;
  }

  ++batchCount_;
  if (batchCount_ < kBatchCapacity) return;
  if (words != nullptr ? CommitReadAhead(*words) : CommitBatch()) {
    documentsIndexed_ += batchCount_;
    if (documentsIndexed_ % 10 == 0) NotifyFilesCompiled(documentsIndexed_);
  }
  batchCount_ = 0;
}

bool IndexBuild::CommitBatch() {
  for (BatchWord*& list : batchWords_) list = nullptr;
  bool committed = true;

  for (uint32_t i = 0; i < batchCount_ && committed; ++i) {
    BatchSlot& slot = batch_[i];
    DocumentReader* reader = readers_[slot.type].get();
    if (reader == nullptr || HoldsUnshownCharacters(slot.path) ||
        WordScanner::BeginDocument(reader, slot.path, slot.sizeHigh, slot.sizeLow) != 0) {
      --documentsIndexed_;  // unreadable: the caller's count of the batch leaves it out
      continue;
    }
    uint32_t tokens = 0;
    uint32_t excerptLength = 0;
    int scanned;
    while ((scanned = WordScanner::NextToken()) > 0) {
      if (reader->m_nTokenKind < TOKEN_NUMBER || reader->m_nTokenKind > TOKEN_WORD) continue;
      const char* token = reader->m_szToken;
      if (token == nullptr) {  // the reader could not keep a copy of the token
        scanned = kScanOutOfMemory;
        break;
      }
      ++tokens;
      AppendToExcerpt(slot.fileEntry->excerpt, &excerptLength, token);
      uint32_t bucket = Dictionary::Hash(token);
      if (!CountWord(index_->GetDictionary(), &batchWords_[bucket], bucket, token, i)) {
        committed = false;
        break;
      }
    }
    if (scanned == kScanOutOfMemory) {
      // The host process goes on; the build reports it so that its client can decide.
      committed = false;
      documentsLostToMemory_ = true;
    }
    WordScanner::EndDocument();
    if (committed) slot.fileEntry->wordCount = tokens;
  }

  for (uint32_t bucket = 0; bucket < Dictionary::kBucketCount && committed; ++bucket) {
    for (BatchWord* element = batchWords_[bucket]; element != nullptr && committed;
         element = element->next) {
      for (uint32_t i = 0; i < batchCount_; ++i) {
        if (element->counts[i] == 0) continue;
        if (index_->GetPostingStore()->AddPosting(batch_[i].fileEntry->fileNo, element->entry,
                                      HitCount(element->counts[i])) == nullptr) {
          committed = false;  // the document's postings are incomplete: it is not counted
          break;
        }
      }
    }
  }

  for (BatchWord*& list : batchWords_) {
    while (list != nullptr) {
      BatchWord* next = list->next;
      delete list;
      list = next;
    }
  }
  return committed;
}

bool IndexBuild::CommitReadAhead(const DocumentWords& words) {
  static_assert(kBatchCapacity == 1, "a document read ahead is committed alone");
  BatchSlot& slot = batch_[0];
  if (!words.Readable()) {
    --documentsIndexed_;  // unreadable: the caller's count of the batch leaves it out
    return true;
  }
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
  memcpy(slot.fileEntry->excerpt, words.Excerpt(), excerptLength);
  slot.fileEntry->excerpt[excerptLength] = '\0';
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
  slot.fileEntry->wordCount = words.TokenCount();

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
    if (index_->GetPostingStore()->AddPosting(slot.fileEntry->fileNo, wordEntries_[i],
                                  HitCount(list[i].count)) == nullptr) {
      return false;  // the document's postings are incomplete: it is not counted
    }
  }
  return true;
}

HRESULT IndexBuild::CreateScratchLists() {
  for (DocumentType type : kPassOrder) {
    if (ScratchList(type)->Create(ScratchListName(type)) != 0) {
      RemoveScratchLists();
      return E_ENGINE_WRITE;
    }
  }
  return S_OK;
}

void IndexBuild::RemoveScratchLists() {
  // They hold the full path of every document listed, and no later build reads them.
  for (DocumentType type : kPassOrder) {
    RecordFile* list = ScratchList(type);
    list->Close();
    char path[kMaxPath];
    if (list->FullPath(ScratchListName(type), path)) Env::Default()->RemoveFile(path);
  }
}

void IndexBuild::RewindScratchList(DocumentType type) {
  RecordFile* list = ScratchList(type);
  if (listCounts_[type] > 0 && FAILED(list->Seek(0, 0))) scratchResult_ = E_ENGINE_WRITE;
}

RecordFile* IndexBuild::ScratchList(DocumentType type) {
  switch (type) {
    case kWordDocument:
      return &wordList_;
    case kHtmlDocument:
      return &htmlList_;
    default:
      return &textList_;
  }
}

void IndexBuild::NotifyFilesFound(int32_t n) {
  if (owner_ != nullptr) owner_->NotifyFilesFound(n);
}

void IndexBuild::NotifyFilesCompiled(int32_t n) {
  if (owner_ != nullptr) owner_->NotifyFilesCompiled(n);
}

}  // namespace quorbix
