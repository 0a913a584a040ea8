// The table of indexed documents: dense 16-bit file numbers, paths, word
// counts and excerpts.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/env.h"
#include "engine/platform/hresult.h"
#include "engine/store/formats.h"
#include "engine/store/index_location.h"

namespace quorbix {

class IndexSave;

class FileTable {
 public:
  // The most files the 16-bit count can number.
  static constexpr uint32_t kMaxFiles = 0xFFFF;
  // The longest path a name block can hold (with its zero byte).
  static constexpr size_t kMaxPathLength = 24999;

  // An empty table, count 0.
  FileTable();
  ~FileTable();

  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // Replaces the contents with "FileMap.bin" and "FileNames.bin" of location's directory, read
  // through env. S_OK, or S_FALSE when either file could not be opened; a missing file
  // loads as empty.
  HRESULT Load(Env* env, const IndexLocation& location);
  // Writes both files into location's directory through env, replacing the old ones all
  // at once. S_OK, or E_ENGINE_WRITE when they could not be written (the old ones then
  // stay).
  HRESULT Save(Env* env, const IndexLocation& location);
  // Writes both files as part of save, which replaces them when it commits.
  HRESULT SaveTo(IndexSave* save);
  // Empties the table; every entry and path pointer handed out becomes invalid.
  void Reset();

  // Adds path as the next file number. entryOut and nameOut, when given, receive the new
  // entry and the stored path, owned by the table until Reset. E_ENGINE_NO_MEMORY (and
  // nothing added) when a block cannot be had, the path is too long or the table is full.
  HRESULT AddFile(const char* path, FileEntry** entryOut, const char** nameOut);
  // The entry of fileNo and, in *nameOut, its stored path; null (and a null path) when
  // there is no such entry.
  FileEntry* GetFile(uint32_t fileNo, const char** nameOut) const;
  // Number of files in the table.
  uint16_t Count() const { return count_; }

 private:
  std::vector<FileMapBlock*> mapBlocks_;
  std::vector<NameBlock*> nameBlocks_;
  uint16_t count_ = 0;
};

}  // namespace quorbix
