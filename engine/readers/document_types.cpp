#include "engine/readers/document_types.h"

#include <cstring>

#include "engine/platform/ascii_case.h"

namespace quorbix {

const DocumentFormat* FindDocumentFormat(const char* name) {
  const char* dot = strrchr(name, '.');
  if (dot == nullptr) return nullptr;
  for (const DocumentFormat& format : kDocumentFormats) {
    if (CompareAsciiNoCase(dot + 1, format.extension) == 0) return &format;
  }
  return nullptr;
}

DocumentType ClassifyFile(const char* name, int32_t doctypes) {
  const DocumentFormat* format = FindDocumentFormat(name);
  return format != nullptr && (doctypes & format->typeBit) != 0 ? format->reader : kNotIndexed;
}

}  // namespace quorbix
