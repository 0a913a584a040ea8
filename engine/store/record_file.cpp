#include "engine/store/record_file.h"

#include <cerrno>
#include <cstring>

namespace quorbix {

RecordFile::RecordFile() {
  directory_[0] = '\0';
  char value[kMaxPath];
  uint32_t length = Env::Default()->GetVariable("windir", value, sizeof(value));
  if (length == 0) {
    strcpy(directory_, kDefaultIndexDirectory);
    return;
  }
  if (length >= static_cast<uint32_t>(kMaxPath)) return;  // does not fit: every open fails
  bool needSeparator = value[length - 1] != kPathSeparator;
  if (length + (needSeparator ? 1 : 0) >= static_cast<uint32_t>(kMaxPath)) return;
  memcpy(directory_, value, length);
  if (needSeparator) directory_[length++] = kPathSeparator;
  directory_[length] = '\0';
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

int RecordFile::OpenWithMode(const char* name, const char* mode) {
  lastError_ = 0;
  if (open_) return 1;
  char path[kMaxPath];
  if (!FullPath(name, path)) {
    lastError_ = ENAMETOOLONG;
    return 1;
  }
  stream_ = Env::Default()->OpenStream(path, mode);
  if (stream_ == nullptr) {
    lastError_ = errno;
    return 1;
  }
  open_ = true;
  return 0;
}

int RecordFile::Open(const char* name, bool readOnly) {
  if (open_) {
    lastError_ = 0;
    return 1;
  }
  int result = OpenWithMode(name, readOnly ? "rb" : "r+b");
  if (result == 0) readOnly_ = readOnly;
  return result;
}

int RecordFile::Create(const char* name) {
  int result = OpenWithMode(name, "w+b");
  if (result == 0) readOnly_ = false;
  return result;
}

HRESULT RecordFile::Read(void* buffer, uint32_t size) {
  lastError_ = 0;
  if (!open_) return E_ENGINE_NOT_OPEN;
  errno = 0;
  if (fread(buffer, size, 1, stream_) != 1) {
    lastError_ = errno;
    return E_ENGINE_READ;
  }
  return S_OK;
}

HRESULT RecordFile::Append(const void* buffer, uint32_t size) {
  if (readOnly_ || !open_ || buffer == nullptr || size == 0) return E_ENGINE_NOT_OPEN;
  if (fseek(stream_, 0, SEEK_END) != 0) return E_ENGINE_WRITE;
  if (fwrite(buffer, size, 1, stream_) != 1) return E_ENGINE_WRITE;
  return S_OK;
}

HRESULT RecordFile::Seek(int32_t offset, int origin) {
  if (!open_) return E_ENGINE_NOT_OPEN;
  return fseek(stream_, offset, origin) != 0 ? E_ENGINE_WRITE : S_OK;
}

int RecordFile::Close() {
  lastError_ = 0;
  if (!open_) return 0;
  // fclose releases the stream even when it reports a failure, so the object is closed
  // either way; a failure is still answered with 1 and its errno.
  int result = fclose(stream_) != 0 ? 1 : 0;
  if (result != 0) lastError_ = errno;
  stream_ = nullptr;
  open_ = false;
  return result;
}

}  // namespace quorbix
