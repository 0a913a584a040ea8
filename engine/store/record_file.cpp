#include "engine/store/record_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/store/sharing_retry.h"

namespace quorbix {

RecordFile::RecordFile(Env* env, const IndexLocation& location)
    : env_(env), location_(location) {}

RecordFile::~RecordFile() { Close(); }

HRESULT RecordFile::OpenWithMode(const char* name, FileMode mode) {
  const HRESULT failure = mode == FileMode::kCreate ? E_ENGINE_WRITE : E_ENGINE_NOT_OPEN;
  lastError_ = 0;
  if (open_) return failure;
  OwnPath path;
  if (!location_.PathOf(name, &path)) {
    lastError_ = ENAMETOOLONG;
    return failure;
  }
  if (mode == FileMode::kCreate) {
    // A scanner that holds the file for a moment only delays its creation.
    File* created = nullptr;
    RetryWhileShared([&] { return (created = env_->OpenOwnFile(path, mode)) != nullptr; },
                     [&] { return env_->Examine(path) != PathKind::kDirectory; });
    file_.reset(created);
  } else {
    errno = 0;
    file_.reset(env_->OpenOwnFile(path, mode));
  }
  if (file_ == nullptr) {
    lastError_ = errno;
    return failure;
  }
  open_ = true;
  atEnd_ = mode == FileMode::kCreate;  // an empty file
  return S_OK;
}

HRESULT RecordFile::Open(const char* name, bool readOnly) {
  HRESULT result = OpenWithMode(name, readOnly ? FileMode::kRead : FileMode::kReadWrite);
  if (SUCCEEDED(result)) readOnly_ = readOnly;
  return result;
}

HRESULT RecordFile::Create(const char* name) {
  HRESULT result = OpenWithMode(name, FileMode::kCreate);
  if (SUCCEEDED(result)) readOnly_ = false;
  return result;
}

HRESULT RecordFile::Read(void* buffer, uint32_t size) {
  lastError_ = 0;
  if (!open_) return E_ENGINE_NOT_OPEN;
  errno = 0;
  atEnd_ = false;
  if (!file_->Read(buffer, size)) {
    lastError_ = errno;
    return E_ENGINE_READ;
  }
  return S_OK;
}

HRESULT RecordFile::Append(const void* buffer, uint32_t size) {
  if (readOnly_ || !open_ || buffer == nullptr || size == 0) return E_ENGINE_NOT_OPEN;
  if (!atEnd_ && !file_->Seek(0, SEEK_END)) return E_ENGINE_WRITE;
  atEnd_ = true;  // a write that fails part-way leaves the position at the end as well
  if (!file_->Write(buffer, size)) return E_ENGINE_WRITE;
  return S_OK;
}

HRESULT RecordFile::Flush() {
  if (readOnly_ || !open_) return E_ENGINE_NOT_OPEN;
  return file_->Sync() ? S_OK : E_ENGINE_WRITE;
}

HRESULT RecordFile::Seek(int32_t offset, int origin) {
  if (!open_) return E_ENGINE_NOT_OPEN;
  atEnd_ = false;
  return file_->Seek(offset, origin) ? S_OK : E_ENGINE_WRITE;
}

HRESULT RecordFile::Close() {
  lastError_ = 0;
  if (!open_) return S_OK;
  // The file is released even when closing reports a failure, so the object is closed
  // either way; a failure is still answered, with its errno.
  errno = 0;
  HRESULT result = file_->Close() ? S_OK : E_ENGINE_WRITE;
  if (FAILED(result)) lastError_ = errno;
  file_.reset();
  open_ = false;
  return result;
}

}  // namespace quorbix
