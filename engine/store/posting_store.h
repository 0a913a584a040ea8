// The postings: for each word, a chain of (document, occurrences) records,
// newest first, whose head is the word's WordEntry::firstPosting.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/hresult.h"
#include "engine/store/formats.h"

namespace quorbix {

class IndexSave;

class PostingStore {
 public:
  // An empty store.
  PostingStore();
  virtual ~PostingStore();

  PostingStore(const PostingStore&) = delete;
  PostingStore& operator=(const PostingStore&) = delete;

  // Replaces the contents with "WordMap.bin" and "WordPos.bin" of the index directory.
  // 0, or 1 when either file could not be opened; a missing file loads as empty.
  int Load();
  // Writes both files, replacing the old ones all at once. 0, or E_ENGINE_WRITE when
  // they could not be written (the old ones then stay).
  int Save();
  // Writes both files as part of save, which replaces them when it commits.
  HRESULT SaveTo(IndexSave* save);
  // Empties the store; every posting pointer handed out becomes invalid.
  int Reset();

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
