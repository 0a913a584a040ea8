// A binary file in the index directory, read and written in whole records.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/platform/env.h"
#include "engine/platform/hresult.h"
#include "engine/store/index_location.h"

namespace quorbix {

class RecordFile {
 public:
  // Reads and writes the files of location's directory through env (borrowed, must
  // outlive the object); closed.
  RecordFile(Env* env, const IndexLocation& location);
  // Closes the file if one is open.
  ~RecordFile();

  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens the existing file name in the directory for reading (and writing unless
  // readOnly). S_OK; E_ENGINE_NOT_OPEN when a file is already open or this one cannot be
  // opened.
  HRESULT Open(const char* name, bool readOnly);
  // Creates name in the directory, or empties it, for reading and writing. S_OK;
  // E_ENGINE_WRITE when a file is already open or this one cannot be created.
  HRESULT Create(const char* name);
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
  // Closes the file; the object is closed afterwards either way. S_OK, also when nothing
  // was open; E_ENGINE_WRITE when the system reported a failure of closing.
  HRESULT Close();

  // The C library's errno saved by the last failed Open, Create, Read or Close; else 0.
  int LastError() const { return lastError_; }
  // The folder the object reads and writes.
  const IndexLocation& Location() const { return location_; }

 private:
  HRESULT OpenWithMode(const char* name, FileMode mode);

  int lastError_ = 0;
  bool open_ = false;
  std::unique_ptr<File> file_;
  bool readOnly_ = false;
  bool atEnd_ = false;  // the position is the end of the file: an append needs no seek
  Env* env_;
  IndexLocation location_;
};

}  // namespace quorbix
