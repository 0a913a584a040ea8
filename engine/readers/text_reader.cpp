#include "engine/readers/text_reader.h"

#include <cstdint>

namespace quorbix {

TextReader::~TextReader() = default;

HRESULT TextReader::OpenDocument(const char* path, uint32_t /*sizeHigh*/, uint32_t sizeLow) {
  position_ = 0;
  // The whole file, even one that has grown since the scan, as a stream would give it.
  open_ = text_.Load(path, sizeLow, SIZE_MAX, false);
  return open_ ? S_OK : E_ENGINE_READ;
}

HRESULT TextReader::CloseDocument() {
  open_ = false;
  return S_OK;
}

int TextReader::ReadText(char* buffer, int maxChars) {
  if (!open_) return 0;
  return HandOut(text_.Text(), text_.Length(), &position_, buffer, maxChars);
}

}  // namespace quorbix
