#include "engine/readers/document_reader.h"

#include <cstdlib>
#include <cstring>

namespace quorbix {

DocumentReader::~DocumentReader() { free(lastToken); }

int DocumentReader::SetToken(int32_t kind, const char* text) {
  lastTokenKind = kind;
  size_t size = strlen(text) + 1;
  if (size > tokenCapacity_) {
    // One buffer serves every token of the build; it grows to the longest one.
    size_t capacity = tokenCapacity_ * 2 > size ? tokenCapacity_ * 2 : size;
    if (capacity < 64) capacity = 64;
    char* grown = static_cast<char*>(realloc(lastToken, capacity));
    if (grown == nullptr) {
      free(lastToken);
      lastToken = nullptr;
      tokenCapacity_ = 0;
      return 1;
    }
    lastToken = grown;
    tokenCapacity_ = capacity;
  }
  memcpy(lastToken, text, size);
  return 1;
}

}  // namespace quorbix
