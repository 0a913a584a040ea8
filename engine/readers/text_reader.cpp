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
  if (!open_ || maxChars <= 0) return 0;
  const size_t left = text_.Length() - position_;
  const size_t n = left < static_cast<size_t>(maxChars) ? left : static_cast<size_t>(maxChars);
  const unsigned char* text = reinterpret_cast<const unsigned char*>(text_.Text()) + position_;
  for (size_t i = 0; i < n; ++i) {
    buffer[i] = text[i] < 0x20 ? ' ' : static_cast<char>(text[i]);
  }
  position_ += n;
  return static_cast<int>(n);
}

}  // namespace quorbix
