#include "engine/store/posting_store.h"

#include "engine/store/block_file.h"

namespace quorbix {

PostingStore::PostingStore() = default;

PostingStore::~PostingStore() { Reset(); }

int PostingStore::Reset() {
  FreeBlocks(&postingBlocks_);
  FreeBlocks(&positionBlocks_);
  return 0;
}

Posting* PostingStore::AddPosting(uint16_t fileNo, WordEntry* entry, uint16_t hitCount) {
  // Only the last block takes new postings: after a load it is the empty trailing one, so
  // slots left free in the blocks read from the file stay unused.
  if (postingBlocks_.empty() || postingBlocks_.back()->count >= kPostingsPerBlock) {
    PostingBlock* block = NewBlock<PostingBlock>();
    if (block == nullptr || !AppendBlock(&postingBlocks_, block)) return nullptr;
  }
  PostingBlock* block = postingBlocks_.back();
  uint32_t slot = block->count++;
  Posting* posting = &block->postings[slot];
  posting->fileNo = fileNo;
  posting->hitCount = hitCount;
  posting->reserved = 0;
  posting->next = entry->firstPosting;
  entry->firstPosting = static_cast<uint32_t>(postingBlocks_.size() - 1) * kPostingsPerBlock + slot;
  return posting;
}

Posting* PostingStore::GetPosting(uint32_t index) const {
  uint32_t block = index / kPostingsPerBlock;
  if (block >= postingBlocks_.size()) return nullptr;
  return &postingBlocks_[block]->postings[index % kPostingsPerBlock];
}

int PostingStore::Load() {
  Reset();
  int postings = LoadBlocks(kPostingsFile, kPostingsPerBlock, &postingBlocks_);
  int positions = LoadBlocks(kPositionsFile, kPositionSlotsPerBlock, &positionBlocks_);
  return postings | positions;
}

int PostingStore::Save() { return SaveStore(this); }

HRESULT PostingStore::SaveTo(IndexSave* save) {
  HRESULT result = save->WriteBlocks(kPostingsFile, postingBlocks_);
  return FAILED(result) ? result : save->WriteBlocks(kPositionsFile, positionBlocks_);
}

}  // namespace quorbix
