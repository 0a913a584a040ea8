#include "engine/indexing/scratch_lists.h"

#include <cstring>
#include <initializer_list>
#include <new>

namespace quorbix {

namespace {

const char* ListName(DocumentType type) {
  switch (type) {
    case kWordDocument:
      return kWordListFile;
    case kHtmlDocument:
      return kHtmlListFile;
    case kPackageDocument:
      return kPackageListFile;
    case kPdfDocument:
      return kPdfListFile;
    default:
      return kTextListFile;
  }
}

}  // namespace

bool HoldsUnshownCharacters(const char* name) { return strchr(name, '?') != nullptr; }

HRESULT ScratchLists::Create(Env* env, const IndexLocation& location) {
  for (int32_t& count : counts_) count = 0;
  result_ = S_OK;
  env_ = env;
  for (std::unique_ptr<RecordFile>* list :
       {&wordList_, &htmlList_, &textList_, &packageList_, &pdfList_}) {
    list->reset(new (std::nothrow) RecordFile(env, location));
    if (*list == nullptr) {
      result_ = E_OUTOFMEMORY;
      return result_;
    }
  }
  for (DocumentType type : kPassOrder) {
    if (FAILED(List(type)->Create(ListName(type)))) {
      Remove();
      result_ = E_ENGINE_WRITE;
      return result_;
    }
  }
  return S_OK;
}

void ScratchLists::Remove() {
  // They hold the full path of every document listed, and no later build reads them.
  for (DocumentType type : kPassOrder) {
    RecordFile* list = List(type);
    if (list == nullptr) continue;  // never created
    list->Close();
    OwnPath path;
    if (list->Location().PathOf(ListName(type), &path)) env_->RemoveFile(path);
  }
}

void ScratchLists::Append(DocumentType type, const ScratchRecord& record) {
  RecordFile* list = List(type);
  if (SUCCEEDED(list->Append(&record, sizeof(record)))) {
    ++counts_[type];
  } else {
    list->Close();
    result_ = E_ENGINE_WRITE;
  }
}

void ScratchLists::Rewind() {
  // A list that was closed after a failed write reads nothing.
  for (DocumentType type : kPassOrder) {
    if (counts_[type] > 0 && FAILED(List(type)->Seek(0, 0))) result_ = E_ENGINE_WRITE;
  }
}

bool ScratchLists::Read(DocumentType type, ScratchRecord* record) {
  const bool read = SUCCEEDED(List(type)->Read(record, sizeof(*record)));
  record->path[kMaxPath - 1] = '\0';
  return read;
}

int32_t ScratchLists::Total() const {
  int32_t total = 0;
  for (int32_t count : counts_) total += count;
  return total;
}

RecordFile* ScratchLists::List(DocumentType type) {
  switch (type) {
    case kWordDocument:
      return wordList_.get();
    case kHtmlDocument:
      return htmlList_.get();
    case kPackageDocument:
      return packageList_.get();
    case kPdfDocument:
      return pdfList_.get();
    default:
      return textList_.get();
  }
}

}  // namespace quorbix
