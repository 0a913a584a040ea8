// Word proposals: the dictionary words that begin with what the user typed.
#include <cstring>
#include <new>

#include "engine/platform/ascii_case.h"
#include "engine/store/dictionary.h"

namespace quorbix {
int Dictionary::GenerateProposals(const char* prefix) {
  proposals_.clear();
  if (prefix == nullptr) return 0;
  size_t length = strlen(prefix);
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
  proposals_.sort([](const char* a, const char* b) { return CompareAsciiNoCase(a, b) < 0; });
  return static_cast<int>(proposals_.size());
}

const char* Dictionary::GetProposal(int32_t index) const {
  if (index < 0) return nullptr;
  for (const char* text : proposals_) {
    if (index-- == 0) return text;
  }
  return nullptr;
}

}  // namespace quorbix
