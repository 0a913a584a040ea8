#include "engine/store/file_table.h"

#include <cstring>

#include "engine/store/block_file.h"

namespace quorbix {

FileTable::FileTable() = default;

FileTable::~FileTable() { Reset(); }

void FileTable::Reset() {
  FreeBlocks(&mapBlocks_);
  FreeBlocks(&nameBlocks_);
  count_ = 0;
}

HRESULT FileTable::AddFile(const char* path, FileEntry** entryOut, const char** nameOut) {
  size_t length = strlen(path);
  // A full table would wrap the 16-bit count and hand out numbers already in use.
  if (length > kMaxPathLength || count_ >= kMaxFiles) return E_ENGINE_NO_MEMORY;

  uint32_t n = count_;
  if (n / kFileEntriesPerBlock >= mapBlocks_.size()) {
    FileMapBlock* block = NewBlock<FileMapBlock>();
    if (block == nullptr || !AppendBlock(&mapBlocks_, block)) return E_ENGINE_NO_MEMORY;
  }

  size_t index = 0;
  while (index < nameBlocks_.size() && nameBlocks_[index]->count > kMaxPathLength - length) {
    ++index;
  }
  if (index == nameBlocks_.size()) {
    NameBlock* block = NewBlock<NameBlock>();
    if (block == nullptr || !AppendBlock(&nameBlocks_, block)) return E_ENGINE_NO_MEMORY;
  }

  FileMapBlock* mapBlock = mapBlocks_[n / kFileEntriesPerBlock];
  NameBlock* nameBlock = nameBlocks_[index];
  FileEntry* entry = &mapBlock->entries[n % kFileEntriesPerBlock];
  // The slot may hold bytes of a loaded file; zero it so that saves are deterministic.
  memset(entry, 0, sizeof(*entry));
  entry->fileNo = static_cast<uint16_t>(n);
  entry->wordCount = 0;
  char* stored = nameBlock->text + nameBlock->count;
  memcpy(stored, path, length + 1);
  entry->nameRef = static_cast<uint32_t>(index) * kNameBlockBytes + nameBlock->count;
  entry->excerpt[0] = '\0';

  if (nameOut != nullptr) *nameOut = stored;
  if (entryOut != nullptr) *entryOut = entry;
  nameBlock->count += static_cast<uint32_t>(length + 1);
  ++mapBlock->count;
  ++count_;
  return S_OK;
}

FileEntry* FileTable::GetFile(uint32_t fileNo, const char** nameOut) const {
  *nameOut = nullptr;
  if (fileNo / kFileEntriesPerBlock >= mapBlocks_.size()) return nullptr;
  FileEntry* entry =
      &mapBlocks_[fileNo / kFileEntriesPerBlock]->entries[fileNo % kFileEntriesPerBlock];
  uint32_t blockIndex = entry->nameRef / kNameBlockBytes;
  uint32_t offset = entry->nameRef % kNameBlockBytes;
  // An offset at or after the block's count names no stored path (a damaged reference).
  if (blockIndex < nameBlocks_.size() && offset < nameBlocks_[blockIndex]->count) {
    *nameOut = nameBlocks_[blockIndex]->text + offset;
  }
  return entry;
}

HRESULT FileTable::Load(Env* env, const IndexLocation& location) {
  Reset();
  const HRESULT result =
      Partial(LoadBlocks(env, location, kFileMapFile, kFileEntriesPerBlock, &mapBlocks_),
              LoadBlocks(env, location, kFileNamesFile, kNameBlockBytes, &nameBlocks_));
  // A stored path always ends by the last byte of its block; a damaged block may not, so
  // make sure every path that GetFile hands out is terminated within its block.
  for (NameBlock* block : nameBlocks_) block->text[kNameBlockBytes - 1] = '\0';
  // The trailing empty block has count 0, so the sum covers the blocks read in full.
  for (const FileMapBlock* block : mapBlocks_) {
    count_ = static_cast<uint16_t>(count_ + block->count);
  }
  return result;
}

HRESULT FileTable::Save(Env* env, const IndexLocation& location) {
  return SaveStore(env, location, this);
}

HRESULT FileTable::SaveTo(IndexSave* save) {
  HRESULT result = save->WriteBlocks(kFileMapFile, mapBlocks_);
  return FAILED(result) ? result : save->WriteBlocks(kFileNamesFile, nameBlocks_);
}

}  // namespace quorbix
