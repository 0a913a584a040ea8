#include "engine/readers/document_types.h"

#include <cstring>

#include "engine/platform/ascii_case.h"

namespace quorbix {

DocumentType ClassifyFile(const char* name, int32_t doctypes) {
  const char* dot = strrchr(name, '.');
  if (dot == nullptr) return kNotIndexed;
  for (const DocumentFormat& format : kDocumentFormats) {
    if (CompareAsciiNoCase(dot + 1, format.extension) == 0) {
      return (doctypes & format.typeBit) != 0 ? format.reader : kNotIndexed;
    }
  }
  return kNotIndexed;
}

}  // namespace quorbix
