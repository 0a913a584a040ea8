#include "engine/readers/document_reader.h"

#include <cstdlib>
#include <cstring>

namespace quorbix {

DocumentReader::~DocumentReader() { free(m_szToken); }

int DocumentReader::SetToken(int32_t kind, const char* text) {
  m_nTokenKind = kind;
  size_t size = strlen(text) + 1;
  if (size > tokenCapacity_) {
    // One buffer serves every token of the build; it grows to the longest one.
    size_t capacity = tokenCapacity_ * 2 > size ? tokenCapacity_ * 2 : size;
    if (capacity < 64) capacity = 64;
    char* grown = static_cast<char*>(realloc(m_szToken, capacity));
    if (grown == nullptr) {
      free(m_szToken);
      m_szToken = nullptr;
      tokenCapacity_ = 0;
      return 1;
    }
    m_szToken = grown;
    tokenCapacity_ = capacity;
  }
  memcpy(m_szToken, text, size);
  return 1;
}

}  // namespace quorbix
