#include "engine/store/record_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/store/index_directory.h"
#include "engine/store/sharing_retry.h"

namespace quorbix {

RecordFile::RecordFile() { IndexDirectory::Resolve(directory_); }

RecordFile::RecordFile(const char* directory) {
  directory_[0] = '\0';
  if (directory == nullptr) {
    IndexDirectory::Resolve(directory_);
  } else if (strlen(directory) < sizeof(directory_)) {
    strcpy(directory_, directory);
  }
}

RecordFile::~RecordFile() { Close(); }

bool RecordFile::FullPath(const char* name, char* out) const {
  size_t dirLength = strlen(directory_);
  size_t nameLength = strlen(name);
  if (dirLength == 0 || dirLength + nameLength >= static_cast<size_t>(kMaxPath)) {
    out[0] = '\0';
    return false;
  }
  memcpy(out, directory_, dirLength);
  memcpy(out + dirLength, name, nameLength + 1);
  return true;
}

int RecordFile::OpenWithMode(const char* name, FileMode mode) {
  lastError_ = 0;
  if (open_) return 1;
  char path[kMaxPath];
  if (!FullPath(name, path)) {
    lastError_ = ENAMETOOLONG;
    return 1;
  }
  Env* env = Env::Default();
  if (mode == FileMode::kCreate) {
    // A scanner that holds the file for a moment only delays its creation.
    File* created = nullptr;
    RetryWhileShared([&] { return (created = env->OpenFile(path, mode)) != nullptr; },
                     [&] { return env->Examine(path) != PathKind::kDirectory; });
    file_.reset(created);
  } else {
    errno = 0;
    file_.reset(env->OpenFile(path, mode));
  }
  if (file_ == nullptr) {
    lastError_ = errno;
    return 1;
  }
  open_ = true;
  atEnd_ = mode == FileMode::kCreate;  // an empty file
  return 0;
}

int RecordFile::Open(const char* name, bool readOnly) {
  if (open_) {
    lastError_ = 0;
    return 1;
  }
  int result = OpenWithMode(name, readOnly ? FileMode::kRead : FileMode::kReadWrite);
  if (result == 0) readOnly_ = readOnly;
  return result;
}

int RecordFile::Create(const char* name) {
  int result = OpenWithMode(name, FileMode::kCreate);
  if (result == 0) readOnly_ = false;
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

int RecordFile::Close() {
  lastError_ = 0;
  if (!open_) return 0;
  // The file is released even when closing reports a failure, so the object is closed
  // either way; a failure is still answered with 1 and its errno.
  errno = 0;
  int result = file_->Close() ? 0 : 1;
  if (result != 0) lastError_ = errno;
  file_.reset();
  open_ = false;
  return result;
}

}  // namespace quorbix
