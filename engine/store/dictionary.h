// The dictionary of every distinct word of the index, under case folding.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/env.h"
#include "engine/platform/hresult.h"
#include "engine/store/formats.h"
#include "engine/store/index_location.h"
#include "engine/store/word_fold.h"
#include "engine/store/word_index.h"

namespace quorbix {

class IndexSave;

class Dictionary {
 public:
  static constexpr uint32_t kBucketCount = 1024;
  // The longest word a text block can hold (with its zero byte).
  static constexpr size_t kMaxWordLength = 99999;

  // An empty dictionary: 1,024 empty buckets, no blocks, no proposals.
  Dictionary();
  ~Dictionary();

  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;

  // Replaces the contents with "DictRoot.bin" and "DictWords.bin" of location's directory, read
  // through env. S_OK, or S_FALSE when either file could not be opened; a missing file
  // loads as empty.
  HRESULT Load(Env* env, const IndexLocation& location);
  // Writes both files into location's directory through env, replacing the old ones all
  // at once. S_OK, or E_ENGINE_WRITE when they could not be written (the old ones then
  // stay).
  HRESULT Save(Env* env, const IndexLocation& location);
  // Writes both files as part of save, which replaces them when it commits.
  HRESULT SaveTo(IndexSave* save);
  // Empties the dictionary; every WordEntry and text pointer handed out becomes invalid.
  void Reset();

  // The bucket (0 to 1,023) of word; only its last five bytes decide it.
  static uint32_t Hash(const char* word);
  // The entry of word in bucket (its Hash), added with this spelling when missing and add
  // is set; null when missing and not added, or when it cannot be stored. The entry
  // belongs to the dictionary and stays valid until Reset.
  WordEntry* FindWord(const char* word, uint32_t bucket, bool add);
  // 0 when a and b are the same word under the word rules' folding, else the sign of their
  // order.
  static int SameWord(const char* a, const char* b);
  // SameWord(a, b) == 0 for two zero-terminated texts of length bytes each.
  static bool SameText(const char* a, const char* b, size_t length) {
    const WordRules& rules = WordRules::Current();
    if (rules.Utf8()) return SameWord(a, b) == 0;
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    const unsigned char* fold = rules.FoldTable();
    for (size_t i = 0; i < length; ++i) {
      if (x[i] != y[i] && fold[x[i]] != fold[y[i]]) return false;
    }
    return true;
  }
  // The byte c folded by the word rules of a single-byte code page.
  static unsigned char FoldChar(unsigned char c) { return FoldWordByte(c); }
  // The stored text that textRef names, or null when it names none.
  const char* WordText(uint32_t textRef) const;

  // Lists the stored words that begin with prefix (ASCII case ignored), sorted, and
  // returns their number. The list lives until the next call, Reset or destruction.
  int GenerateProposals(const char* prefix);
  // The text of proposal index of the last GenerateProposals, or null when out of range.
  const char* GetProposal(int32_t index) const;

  // The entries of bucket in the order they were added (for inspection).
  const std::vector<WordEntry*>& Bucket(uint32_t bucket) const { return buckets_[bucket]; }
  // Number of entry and text blocks (for inspection).
  size_t EntryBlockCount() const { return entryBlocks_.size(); }
  size_t TextBlockCount() const { return textBlocks_.size(); }

 private:
  // A stored text with its first bytes as one number and its place in the bucket walk
  // (bucket, then slot: a bucket holds its entries in the order of their slots), for
  // sorting.
  struct SortedWord {
    uint64_t key;
    const char* text;
    uint32_t bucket;
    uint32_t slot;
  };
  static constexpr uint32_t kInNoBucket = 0xFFFFFFFF;

  WordEntry* NewEntry();
  HRESULT StoreText(WordEntry* entry, const char* word, size_t length);
  // The plain walk of bucket, which the word index stands in for.
  WordEntry* WalkBucket(const char* word, uint32_t bucket) const;
  // Appends entry, which has slot (block index * entries per block + slot in block), to
  // bucket and records it in the side indexes.
  bool AddToBucket(WordEntry* entry, size_t slot, uint32_t bucket);
  // Every stored text in bucket order, sorted as proposals are, when it is not up to date.
  bool SortWords();
  void ListProposalsByWalk(const char* prefix, size_t length);

  std::vector<WordEntry*> buckets_[kBucketCount];
  std::vector<WordEntryBlock*> entryBlocks_;
  std::vector<TextBlock*> textBlocks_;
  std::vector<const char*> proposals_;
  // Side indexes that answer exactly as the walks of the buckets would.
  WordIndex wordIndex_;
  bool wordIndexComplete_ = true;
  std::vector<const char*> sortedWords_;
  bool sortedWordsCurrent_ = false;
  std::vector<uint32_t> bucketOfSlot_;  // by entry slot; kInNoBucket for one in none
  bool bucketsOfSlotsComplete_ = true;
};

}  // namespace quorbix
