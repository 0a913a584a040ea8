#include "engine/indexing/scratch_lists.h"

#include <cstring>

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
    default:
      return kTextListFile;
  }
}

}  // namespace

bool HoldsUnshownCharacters(const char* name) { return strchr(name, '?') != nullptr; }

HRESULT ScratchLists::Create() {
  for (int32_t& count : counts_) count = 0;
  result_ = S_OK;
  for (DocumentType type : kPassOrder) {
    if (List(type)->Create(ListName(type)) != 0) {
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
    list->Close();
    char path[kMaxPath];
    if (list->FullPath(ListName(type), path)) Env::Default()->RemoveFile(path);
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
      return &wordList_;
    case kHtmlDocument:
      return &htmlList_;
    case kPackageDocument:
      return &packageList_;
    default:
      return &textList_;
  }
}

}  // namespace quorbix
