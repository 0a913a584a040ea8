// The postings: for each word, a chain of (document, occurrences) records,
// newest first, whose head is the word's WordEntry::firstPosting.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/env.h"
#include "engine/platform/hresult.h"
#include "engine/store/formats.h"
#include "engine/store/index_location.h"

namespace quorbix {

class IndexSave;

class PostingStore {
 public:
  // An empty store.
  PostingStore();
  ~PostingStore();

  PostingStore(const PostingStore&) = delete;
  PostingStore& operator=(const PostingStore&) = delete;

  // Replaces the contents with "WordMap.bin" and "WordPos.bin" of location's directory, read
  // through env. S_OK, or S_FALSE when either file could not be opened; a missing file
  // loads as empty.
  HRESULT Load(Env* env, const IndexLocation& location);
  // Writes both files into location's directory through env, replacing the old ones all
  // at once. S_OK, or E_ENGINE_WRITE when they could not be written (the old ones then
  // stay).
  HRESULT Save(Env* env, const IndexLocation& location);
  // Writes both files as part of save, which replaces them when it commits.
  HRESULT SaveTo(IndexSave* save);
  // Empties the store; every posting pointer handed out becomes invalid.
  void Reset();

  // Records that fileNo holds the word of entry hitCount times and makes the new posting
  // the head of entry's chain. Null, and nothing changed, when memory runs out.
  Posting* AddPosting(uint16_t fileNo, WordEntry* entry, uint16_t hitCount);
  // The posting at index, or null when its block does not exist. Owned by the store.
  Posting* GetPosting(uint32_t index) const;
  // Number of posting blocks (for inspection and for bounding chain walks).
  size_t BlockCount() const { return postingBlocks_.size(); }

 private:
  std::vector<PostingBlock*> postingBlocks_;
  std::vector<PositionBlock*> positionBlocks_;
};

}  // namespace quorbix
