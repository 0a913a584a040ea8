// Word proposals: the dictionary words that begin with what the user typed.
#include <cstring>
#include <new>

#include "engine/store/dictionary.h"

namespace quorbix {

namespace {

// ASCII letters only, whatever the C library's locale, so that both builds list the same
// words in the same order.
unsigned char AsciiLower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// True when text begins with the length bytes of prefix, ASCII case ignored.
bool HasPrefix(const char* text, const char* prefix, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    // A text that ends early fails here: its zero byte never equals a prefix byte.
    if (AsciiLower(static_cast<unsigned char>(text[i])) !=
        AsciiLower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// Negative, 0 or positive as a sorts before, with or after b: bytes compared unsigned after
// ASCII lower-casing; a word that is a prefix of another comes first.
int CompareIgnoringAsciiCase(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    int difference = AsciiLower(*x) - AsciiLower(*y);
    if (difference != 0 || *x == 0) return difference;
  }
}

}  // namespace

int Dictionary::GenerateProposals(const char* prefix) {
  proposals_.clear();
  if (prefix == nullptr) return 0;
  size_t length = strlen(prefix);
  try {
    for (const std::vector<WordEntry*>& bucket : buckets_) {
      for (const WordEntry* entry : bucket) {
        const char* text = WordText(entry->textRef);
        if (text != nullptr && HasPrefix(text, prefix, length)) proposals_.push_back(text);
      }
    }
  } catch (const std::bad_alloc&) {
    // Out of memory: offer what could be listed.
  }
  proposals_.sort([](const char* a, const char* b) { return CompareIgnoringAsciiCase(a, b) < 0; });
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
