// The bytes of one file, read whole up to a limit through the platform layer, into a
// buffer that is reused from file to file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/env.h"

namespace quorbix {

class FileBytes {
 public:
  // Opens files through env (borrowed).
  explicit FileBytes(Env* env) : env_(env) {}
  // Frees the buffer.
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // Reads up to limit bytes of path, opened with the C runtime's mode, expecting about
  // sizeHint of them (the size the directory scan found). False when the file cannot be
  // opened or no memory can be had for the first sizeHint bytes; a read error, or memory
  // running out beyond them, ends the bytes early.
  bool Read(const char* path, const char* mode, uint32_t sizeHint, size_t limit);
  // The bytes read, valid until the next Read or the object's end.
  char* Data() const { return bytes_; }
  size_t Size() const { return count_; }

 private:
  // Replaces the buffer with one of size bytes unless it holds that many already.
  bool Reserve(size_t size);

  Env* env_;               // not owned
  char* bytes_ = nullptr;  // owned
  size_t capacity_ = 0;
  size_t count_ = 0;
};

}  // namespace quorbix
