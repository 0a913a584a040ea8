// Loading and saving a store's block sequence: the one pattern that every
// store file follows.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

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

// Reads the blocks of file name and appends them to blocks, which the caller has emptied.
// As many whole blocks are read as the file holds; one more block, empty, ends the array
// (the one whose read failed). A count beyond capacity marks a damaged block and is cut
// to capacity so that no reader walks past the block. Returns the result of opening.
template <typename Block>
int LoadBlocks(const char* name, uint32_t capacity, std::vector<Block*>* blocks) {
  RecordFile file;
  int opened = file.Open(name, true);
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
  return opened;
}

// Writes every block whose count is not 0, in order, to file name, replacing it.
// Returns the result of creating the file; the writes themselves are not checked.
template <typename Block>
int SaveBlocks(const char* name, const std::vector<Block*>& blocks) {
  RecordFile file;
  int created = file.Create(name);
  for (const Block* block : blocks) {
    if (block->count != 0) file.Append(block, sizeof(Block));
  }
  file.Close();
  return created;
}

// Frees every block and empties the array.
template <typename Block>
void FreeBlocks(std::vector<Block*>* blocks) {
  for (Block* block : *blocks) delete block;
  blocks->clear();
}

}  // namespace quorbix
