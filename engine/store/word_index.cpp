#include "engine/store/word_index.h"

#include <cstring>
#include <new>

#include "engine/store/dictionary.h"

namespace quorbix {

namespace {

constexpr size_t kFirstCapacity = 1024;  // a power of two, as every capacity

// Where the probe for a word of bucket starts in a table of mask + 1 slots.
size_t Home(uint32_t hash, uint32_t bucket, size_t mask) {
  return (hash ^ (bucket * 0x9E3779B9u)) & mask;
}

}  // namespace

size_t WordIndex::Probe(const Dictionary& dictionary, const char* word, uint32_t hash,
                        uint32_t bucket) const {
  size_t mask = slots_.size() - 1;
  for (size_t i = Home(hash, bucket, mask);; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.entry == nullptr) return i;
    if (slot.hash != hash || slot.bucket != bucket) continue;
    const char* text = dictionary.WordText(slot.entry->textRef);
    if (text != nullptr && Dictionary::SameWord(word, text) == 0) return i;
  }
}

WordEntry* WordIndex::Find(const Dictionary& dictionary, const char* word, uint32_t hash,
                           uint32_t bucket) const {
  if (slots_.empty()) return nullptr;
  return slots_[Probe(dictionary, word, hash, bucket)].entry;
}

bool WordIndex::Add(const Dictionary& dictionary, WordEntry* entry, uint32_t hash,
                    uint32_t bucket) {
  // Up to three quarters full: short enough probes, and a table of 140,000 words in 4 MB.
  if ((used_ + 1) * 4 > slots_.size() * 3 && !Grow()) return false;
  const char* text = dictionary.WordText(entry->textRef);
  if (text == nullptr) return true;  // a walk never meets an entry without text
  Slot& slot = slots_[Probe(dictionary, text, hash, bucket)];
  if (slot.entry != nullptr) return true;
  slot = Slot{entry, hash, bucket};
  ++used_;
  return true;
}

bool WordIndex::Grow() {
  std::vector<Slot> grown;
  try {
    grown.assign(slots_.empty() ? kFirstCapacity : slots_.size() * 2, Slot{nullptr, 0, 0});
  } catch (const std::bad_alloc&) {
    return false;
  }
  size_t mask = grown.size() - 1;
  for (const Slot& slot : slots_) {
    if (slot.entry == nullptr) continue;
    size_t i = Home(slot.hash, slot.bucket, mask);
    while (grown[i].entry != nullptr) i = (i + 1) & mask;
    grown[i] = slot;
  }
  slots_.swap(grown);
  return true;
}

void WordIndex::Clear() {
  std::vector<Slot>().swap(slots_);
  used_ = 0;
}

}  // namespace quorbix
