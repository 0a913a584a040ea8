// Word proposals: the dictionary words that begin with what the user typed.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "engine/platform/ascii_case.h"
#include "engine/store/dictionary.h"

namespace quorbix {

namespace {

bool SortsBefore(const char* a, const char* b) { return CompareAsciiNoCase(a, b) < 0; }

// The first eight bytes of text as the comparison sees them, in one number that orders as
// they do: a shorter text is padded with zero bytes, which sort before every other byte.
uint64_t LeadingKey(const char* text) {
  uint64_t key = 0;
  size_t i = 0;
  for (; i < 8 && text[i] != '\0'; ++i)
    key = (key << 8) | AsciiLower(static_cast<unsigned char>(text[i]));
  // An empty text (only a damaged index holds one) has nothing to shift: a shift by the
  // whole width of the number is undefined.
  return i == 0 ? 0 : key << (8 * (8 - i));
}

}  // namespace

bool Dictionary::SortWords() {
  if (sortedWordsCurrent_) return true;
  if (!bucketsOfSlotsComplete_) return false;
  // Every text that the bucket walk meets, sorted; words that compare equal (only a
  // damaged index has them) keep the order in which the walk would meet them. The entry
  // blocks are read in order rather than walked bucket by bucket, which is far kinder to
  // the memory caches.
  std::vector<SortedWord> words;
  try {
    for (size_t index = 0; index < entryBlocks_.size(); ++index) {
      const WordEntryBlock* block = entryBlocks_[index];
      for (uint32_t slot = 0; slot < block->count; ++slot) {
        size_t at = index * kWordEntriesPerBlock + slot;
        if (at >= bucketOfSlot_.size() || bucketOfSlot_[at] == kInNoBucket) continue;
        const char* text = WordText(block->entries[slot].textRef);
        if (text == nullptr) continue;
        words.push_back(
            SortedWord{LeadingKey(text), text, bucketOfSlot_[at], static_cast<uint32_t>(at)});
      }
    }
    std::sort(words.begin(), words.end(), [](const SortedWord& a, const SortedWord& b) {
      if (a.key != b.key) return a.key < b.key;
      // Equal keys: both texts agree in their first eight bytes, or are equal and shorter.
      int order = (a.key & 0xFF) != 0 ? CompareAsciiNoCase(a.text + 8, b.text + 8) : 0;
      if (order != 0) return order < 0;
      return a.bucket != b.bucket ? a.bucket < b.bucket : a.slot < b.slot;
    });
    sortedWords_.assign(words.size(), nullptr);
  } catch (const std::bad_alloc&) {
    sortedWords_.clear();
    return false;
  }
  for (size_t i = 0; i < words.size(); ++i) sortedWords_[i] = words[i].text;
  sortedWordsCurrent_ = true;
  return true;
}

void Dictionary::ListProposalsByWalk(const char* prefix, size_t length) {
  try {
    for (const std::vector<WordEntry*>& bucket : buckets_) {
      for (const WordEntry* entry : bucket) {
        const char* text = WordText(entry->textRef);
        if (text != nullptr && CompareAsciiNoCase(text, prefix, length) == 0)
          proposals_.push_back(text);
      }
    }
  } catch (const std::bad_alloc&) {
    // Out of memory: offer what could be listed.
  }
  std::stable_sort(proposals_.begin(), proposals_.end(), SortsBefore);
}

int Dictionary::GenerateProposals(const char* prefix) {
  proposals_.clear();
  if (prefix == nullptr) return 0;
  size_t length = strlen(prefix);
  if (!SortWords()) {
    ListProposalsByWalk(prefix, length);
    return static_cast<int>(proposals_.size());
  }
  // In sorted order the words that begin with the prefix are one run: it starts at the
  // first word not below the prefix and ends at the first that does not begin with it.
  auto first = std::partition_point(sortedWords_.begin(), sortedWords_.end(),
                                    [&](const char* text) { return SortsBefore(text, prefix); });
  auto last = std::partition_point(first, sortedWords_.end(), [&](const char* text) {
    return CompareAsciiNoCase(text, prefix, length) == 0;
  });
  try {
    proposals_.assign(first, last);
  } catch (const std::bad_alloc&) {
    proposals_.clear();
    ListProposalsByWalk(prefix, length);
  }
  return static_cast<int>(proposals_.size());
}

const char* Dictionary::GetProposal(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= proposals_.size()) return nullptr;
  return proposals_[static_cast<size_t>(index)];
}

}  // namespace quorbix
