// Loading and saving a store's block sequence: the one pattern that every
// store file follows.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "engine/store/index_location.h"
#include "engine/store/index_save.h"
#include "engine/store/record_file.h"

namespace quorbix {

// Allocates one zeroed block, or null when memory runs out.
template <typename Block>
Block* NewBlock() {
  return new (std::nothrow) Block();
}

// Appends block to blocks; false (block freed) when the array cannot grow.
template <typename Block>
bool AppendBlock(std::vector<Block*>* blocks, Block* block) {
  try {
    blocks->push_back(block);
    return true;
  } catch (const std::bad_alloc&) {
    delete block;
    return false;
  }
}

// Reads the blocks of file name in location's directory through env and appends them to
// blocks, which the caller has emptied. As many whole blocks are read as the file holds;
// one more block, empty, ends the array (the one whose read failed). A count beyond
// capacity marks a damaged block and is cut to capacity so that no reader walks past the
// block. While an interrupted save keeps the file's new version, that version is read.
// S_OK; S_FALSE when the file could not be opened (the blocks hold only the empty one).
template <typename Block>
HRESULT LoadBlocks(Env* env, const IndexLocation& location, const char* name,
                   uint32_t capacity, std::vector<Block*>* blocks) {
  RecordFile file(env, location);
  char current[kMaxPath];
  HRESULT opened = E_ENGINE_NOT_OPEN;
  if (IndexSave(env, location).CurrentName(name, current) != nullptr) {
    opened = file.Open(current, true);
  }
  for (;;) {
    Block* block = NewBlock<Block>();
    if (block == nullptr || !AppendBlock(blocks, block)) break;
    if (FAILED(file.Read(block, sizeof(Block)))) {
      block->count = 0;
      break;
    }
    if (block->count > capacity) block->count = capacity;
  }
  file.Close();
  return SUCCEEDED(opened) ? S_OK : S_FALSE;
}

// The load of a store from the loads of its two files: S_FALSE when either is partial.
inline HRESULT Partial(HRESULT first, HRESULT second) {
  return first == S_FALSE || second == S_FALSE ? S_FALSE : S_OK;
}

// Saves one store on its own into location's directory through env (its SaveTo names its
// files): they replace the old ones all at once or not at all. S_OK or E_ENGINE_WRITE.
template <typename Store>
HRESULT SaveStore(Env* env, const IndexLocation& location, Store* store) {
  IndexSave save(env, location);
  HRESULT result = save.Begin();
  if (SUCCEEDED(result)) result = store->SaveTo(&save);
  if (SUCCEEDED(result)) result = save.Commit();
  return result;
}

// Frees every block and empties the array.
template <typename Block>
void FreeBlocks(std::vector<Block*>* blocks) {
  for (Block* block : *blocks) delete block;
  blocks->clear();
}

}  // namespace quorbix
