#include "engine/store/posting_store.h"

#include "engine/store/block_file.h"

namespace quorbix {

PostingStore::PostingStore() = default;

PostingStore::~PostingStore() { Reset(); }

void PostingStore::Reset() {
  FreeBlocks(&postingBlocks_);
  FreeBlocks(&positionBlocks_);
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

HRESULT PostingStore::Load(Env* env, const IndexLocation& location) {
  Reset();
  return Partial(
      LoadBlocks(env, location, kPostingsFile, kPostingsPerBlock, &postingBlocks_),
      LoadBlocks(env, location, kPositionsFile, kPositionSlotsPerBlock, &positionBlocks_));
}

HRESULT PostingStore::Save(Env* env, const IndexLocation& location) {
  return SaveStore(env, location, this);
}

HRESULT PostingStore::SaveTo(IndexSave* save) {
  HRESULT result = save->WriteBlocks(kPostingsFile, postingBlocks_);
  return FAILED(result) ? result : save->WriteBlocks(kPositionsFile, positionBlocks_);
}

}  // namespace quorbix
