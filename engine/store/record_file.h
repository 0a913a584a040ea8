// A binary file in the index directory, read and written in whole records.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/platform/env.h"
#include "engine/platform/hresult.h"

namespace quorbix {

class RecordFile {
 public:
  // Resolves the index directory now (see IndexDirectory); the object starts closed.
  RecordFile();
  // Reads and writes in directory (ending in the separator) instead, or in the index
  // directory when it is null; closed.
  explicit RecordFile(const char* directory);
  // Closes the file if one is open.
  virtual ~RecordFile();

  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens the existing file name in the index directory for reading (and writing unless
  // readOnly). 0 on success; 1 when a file is already open or this one cannot be opened.
  int Open(const char* name, bool readOnly);
  // Creates name in the index directory, or empties it, for reading and writing.
  // 0 on success; 1 when a file is already open or this one cannot be created.
  int Create(const char* name);
  // Reads one record of size bytes at the current position into buffer, all or nothing.
  HRESULT Read(void* buffer, uint32_t size);
  // Writes one record of size bytes at the end of the file. Appends that follow each other
  // cost no seek and reach the system in large pieces.
  HRESULT Append(const void* buffer, uint32_t size);
  // Hands everything appended so far to the disk itself. E_ENGINE_NOT_OPEN when nothing
  // is open or the file is read-only, E_ENGINE_WRITE when it cannot be done.
  HRESULT Flush();
  // Moves the position; origin 0 start, 1 current position, 2 end.
  HRESULT Seek(int32_t offset, int origin);
  // 0 when the object is closed afterwards; 1 when closing failed (it stays open).
  int Close();

  // The C library's errno saved by the last failed Open, Create, Read or Close; else 0.
  int LastError() const { return lastError_; }
  // The object's directory, ending in the path separator; empty when it could not be told.
  const char* Directory() const { return directory_; }
  // Writes the full path of name into out (kMaxPath bytes); false when it does not fit.
  bool FullPath(const char* name, char* out) const;

 private:
  int OpenWithMode(const char* name, FileMode mode);

  int lastError_ = 0;
  bool open_ = false;
  std::unique_ptr<File> file_;
  bool readOnly_ = false;
  bool atEnd_ = false;  // the position is the end of the file: an append needs no seek
  char directory_[kMaxPath];
};

}  // namespace quorbix
