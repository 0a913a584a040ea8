#include "engine/readers/file_bytes.h"

#include <cstdio>
#include <cstdlib>

#include "engine/platform/env.h"

namespace quorbix {

FileBytes::~FileBytes() { free(bytes_); }

bool FileBytes::Reserve(size_t size) {
  if (capacity_ >= size) return true;
  // Replaced rather than grown: nothing of the last file is kept.
  free(bytes_);
  bytes_ = static_cast<char*>(malloc(size));
  capacity_ = bytes_ != nullptr ? size : 0;
  return bytes_ != nullptr;
}

bool FileBytes::Read(const char* path, const char* mode, uint32_t sizeHint, size_t limit) {
  count_ = 0;
  const size_t first = sizeHint < limit ? static_cast<size_t>(sizeHint) + 1 : limit;
  FILE* file = env_->OpenStream(path, mode);
  if (file == nullptr) return false;
  if (first > 0 && !Reserve(first)) {
    fclose(file);
    return false;
  }
  for (;;) {
    const size_t wanted = (capacity_ < limit ? capacity_ : limit) - count_;
    if (wanted == 0) {
      if (count_ >= limit) break;
      // Grown since the scan: on in a larger buffer while memory lasts.
      const size_t larger = capacity_ * 2 < limit ? capacity_ * 2 : limit;
      char* grown = static_cast<char*>(realloc(bytes_, larger));
      if (grown == nullptr) break;
      bytes_ = grown;
      capacity_ = larger;
      continue;
    }
    const size_t got = fread(bytes_ + count_, 1, wanted, file);
    count_ += got;
    if (got < wanted) break;  // the end, or a read error
  }
  fclose(file);
  return true;
}

}  // namespace quorbix
