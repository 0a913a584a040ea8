#include "engine/store/dictionary.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/store/block_file.h"

namespace quorbix {

Dictionary::Dictionary() = default;

Dictionary::~Dictionary() { Reset(); }

uint32_t Dictionary::Hash(const char* word) {
  uint32_t h = 0;
  FoldedBytes folded(word);
  for (unsigned char c; (c = folded.Next()) != 0;) {
    h = 4 * h + static_cast<uint32_t>(static_cast<int8_t>(c));
  }
  return h & (kBucketCount - 1);
}

int Dictionary::SameWord(const char* a, const char* b) {
  FoldedBytes x(a);
  FoldedBytes y(b);
  for (;;) {
    const int8_t fx = static_cast<int8_t>(x.Next());
    const int8_t fy = static_cast<int8_t>(y.Next());
    if (fx == 0 || fy == 0) return fx != 0 ? 1 : fy != 0 ? -1 : 0;
    if (fx != fy) return fx - fy;
  }
}

const char* Dictionary::WordText(uint32_t textRef) const {
  size_t block = textRef / kTextBlockBytes;
  if (block >= textBlocks_.size()) return nullptr;
  uint32_t offset = textRef % kTextBlockBytes;
  // Text at or after the block's count was never stored: a damaged reference.
  return offset < textBlocks_[block]->count ? textBlocks_[block]->text + offset : nullptr;
}

WordEntry* Dictionary::WalkBucket(const char* word, uint32_t bucket) const {
  for (WordEntry* entry : buckets_[bucket]) {
    const char* text = WordText(entry->textRef);
    if (text != nullptr && SameWord(word, text) == 0) return entry;
  }
  return nullptr;
}

bool Dictionary::AddToBucket(WordEntry* entry, size_t slot, uint32_t bucket) {
  try {
    buckets_[bucket].push_back(entry);
  } catch (const std::bad_alloc&) {
    return false;
  }
  sortedWordsCurrent_ = false;
  if (bucketsOfSlotsComplete_) {
    try {
      if (bucketOfSlot_.size() <= slot) bucketOfSlot_.resize(slot + 1, kInNoBucket);
      bucketOfSlot_[slot] = bucket;
    } catch (const std::bad_alloc&) {
      bucketsOfSlotsComplete_ = false;
      std::vector<uint32_t>().swap(bucketOfSlot_);
    }
  }
  const char* text = WordText(entry->textRef);
  if (wordIndexComplete_ && text != nullptr) {
    wordIndexComplete_ = wordIndex_.Add(*this, entry, WordIndex::FoldedHash(text), bucket);
  }
  return true;
}

WordEntry* Dictionary::FindWord(const char* word, uint32_t bucket, bool add) {
  bucket &= kBucketCount - 1;
  WordEntry* found = nullptr;
  if (wordIndexComplete_) {
    found = wordIndex_.Find(*this, word, WordIndex::FoldedHash(word), bucket);
  } else {
    found = WalkBucket(word, bucket);
  }
  if (found != nullptr) return found;
  if (!add) return nullptr;
  size_t length = strlen(word);
  if (length > kMaxWordLength) return nullptr;
  std::vector<WordEntry*>& entries = buckets_[bucket];
  try {
    if (entries.size() == entries.capacity())
      entries.reserve(entries.empty() ? 4 : entries.size() * 2);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  WordEntry* entry = NewEntry();
  if (entry == nullptr) return nullptr;
  if (FAILED(StoreText(entry, word, length))) {
    // Give the slot back: nothing was added.
    --entryBlocks_.back()->count;
    return nullptr;
  }
  size_t slot = (entryBlocks_.size() - 1) * kWordEntriesPerBlock + entryBlocks_.back()->count - 1;
  AddToBucket(entry, slot, bucket);  // room was reserved: it cannot fail
  return entry;
}

WordEntry* Dictionary::NewEntry() {
  if (entryBlocks_.empty() || entryBlocks_.back()->count >= kWordEntriesPerBlock) {
    WordEntryBlock* block = NewBlock<WordEntryBlock>();
    if (block == nullptr || !AppendBlock(&entryBlocks_, block)) return nullptr;
  }
  WordEntryBlock* block = entryBlocks_.back();
  WordEntry* entry = &block->entries[block->count++];
  entry->textRef = kNoText;
  entry->occurrences = 0;
  entry->firstPosting = kEndOfChain;
  return entry;
}

HRESULT Dictionary::StoreText(WordEntry* entry, const char* word, size_t length) {
  size_t index = 0;
  while (index < textBlocks_.size() && textBlocks_[index]->count + length > kMaxWordLength) {
    ++index;
  }
  if (index == textBlocks_.size()) {
    TextBlock* block = NewBlock<TextBlock>();
    if (block == nullptr || !AppendBlock(&textBlocks_, block)) return E_ENGINE_NO_MEMORY;
  }
  TextBlock* block = textBlocks_[index];
  memcpy(block->text + block->count, word, length + 1);
  entry->textRef = static_cast<uint32_t>(index) * kTextBlockBytes + block->count;
  block->count += static_cast<uint32_t>(length + 1);
  return S_OK;
}

void Dictionary::Reset() {
  proposals_.clear();
  wordIndex_.Clear();
  wordIndexComplete_ = true;
  sortedWords_.clear();
  sortedWordsCurrent_ = false;
  bucketOfSlot_.clear();
  bucketsOfSlotsComplete_ = true;
  for (std::vector<WordEntry*>& bucket : buckets_) bucket.clear();
  FreeBlocks(&entryBlocks_);
  FreeBlocks(&textBlocks_);
}

HRESULT Dictionary::Load(Env* env, const IndexLocation& location) {
  Reset();
  const HRESULT result = Partial(
      LoadBlocks(env, location, kDictionaryEntriesFile, kWordEntriesPerBlock, &entryBlocks_),
      LoadBlocks(env, location, kDictionaryTextsFile, kTextBlockBytes, &textBlocks_));
  std::vector<uint32_t> wordsEnd;
  std::vector<bool> taken;
  try {
    wordsEnd.assign(textBlocks_.size(), 0);
    taken.assign(textBlocks_.size() * kTextBlockBytes, false);
  } catch (const std::bad_alloc&) {
    return result;  // no word can be told from damage: none is looked up
  }
  for (size_t index = 0; index < textBlocks_.size(); ++index) {
    // The stored words of a block end with the last zero byte among its bytes in use;
    // what follows it never was a word.
    const TextBlock* block = textBlocks_[index];
    uint32_t end = block->count;
    while (end > 0 && block->text[end - 1] != '\0') --end;
    wordsEnd[index] = end;
  }
  // A stored word always ends by the last byte of its block; a damaged block may not,
  // so make sure every text that WordText hands out is terminated.
  for (TextBlock* block : textBlocks_) block->text[kTextBlockBytes - 1] = '\0';
  for (size_t index = 0; index < entryBlocks_.size(); ++index) {
    WordEntryBlock* block = entryBlocks_[index];
    for (uint32_t slot = 0; slot < block->count; ++slot) {
      WordEntry* entry = &block->entries[slot];
      // An entry whose text is lost cannot be looked up; it stays in its block only. So
      // does one whose text is no stored word of its own: one that starts inside another
      // word or after the block's last one, or that another entry holds already. Each
      // word then owns its bytes, and reading every word costs no more than reading the
      // file: a damaged file of overlapping texts up to 100,000 bytes long would make
      // each proposal list take minutes.
      const char* text = WordText(entry->textRef);
      if (text == nullptr) continue;
      uint32_t textBlock = entry->textRef / kTextBlockBytes;
      uint32_t offset = entry->textRef % kTextBlockBytes;
      if (offset >= wordsEnd[textBlock] || (offset > 0 && text[-1] != '\0')) continue;
      if (taken[entry->textRef]) continue;
      taken[entry->textRef] = true;
      if (!AddToBucket(entry, index * kWordEntriesPerBlock + slot, Hash(text))) return result;
    }
  }
  return result;
}

HRESULT Dictionary::Save(Env* env, const IndexLocation& location) {
  return SaveStore(env, location, this);
}

HRESULT Dictionary::SaveTo(IndexSave* save) {
  HRESULT result = save->WriteBlocks(kDictionaryEntriesFile, entryBlocks_);
  return FAILED(result) ? result : save->WriteBlocks(kDictionaryTextsFile, textBlocks_);
}

}  // namespace quorbix
