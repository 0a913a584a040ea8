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

int DocumentReader::HandOut(const char* text, size_t length, size_t* position, char* buffer,
                            int maxChars) {
  if (maxChars <= 0 || *position >= length) return 0;
  const size_t left = length - *position;
  const size_t n = left < static_cast<size_t>(maxChars) ? left : static_cast<size_t>(maxChars);
  const unsigned char* from = reinterpret_cast<const unsigned char*>(text) + *position;
  for (size_t i = 0; i < n; ++i) buffer[i] = from[i] < 0x20 ? ' ' : static_cast<char>(from[i]);
  *position += n;
  return static_cast<int>(n);
}

}  // namespace quorbix
