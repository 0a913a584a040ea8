#include "engine/indexing/document_reader.h"

#include <cstdlib>
#include <cstring>

namespace quorbix {

DocumentReader::~DocumentReader() { free(m_szToken); }

int DocumentReader::SetToken(int32_t kind, const char* text) {
  free(m_szToken);
  m_szToken = strdup(text);
  m_nTokenKind = kind;
  return 1;
}

}  // namespace quorbix
