#include "engine/readers/extracted_text_reader.h"

#include "engine/readers/document_limits.h"

namespace quorbix {

ExtractedTextReader::ExtractedTextReader(Env* env) : bytes_(env), unicode_(kMaxTakenText) {}

ExtractedTextReader::~ExtractedTextReader() = default;

HRESULT ExtractedTextReader::OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) {
  CloseDocument();
  extraction_ = Extraction::kRefused;
  if (path == nullptr || sizeHigh != 0 || sizeLow > kMaxContainerSize) return E_ENGINE_READ;
  // One byte beyond the limit tells a file that has grown past it since the scan.
  if (!bytes_.Read(path, "rb", sizeLow, kMaxContainerSize + size_t{1})) return E_ENGINE_READ;
  if (bytes_.Size() > kMaxContainerSize) return E_ENGINE_READ;
  unicode_.Clear();
  extraction_ = Extract(bytes_.Data(), bytes_.Size(), &unicode_);
  if (extraction_ != Extraction::kTaken) return E_ENGINE_READ;
  if (!unicode_.ToAnsi(&decoder_, &text_, &length_)) {
    text_ = "";
    length_ = 0;
    return E_ENGINE_READ;
  }
  return S_OK;
}

HRESULT ExtractedTextReader::CloseDocument() {
  text_ = "";
  length_ = 0;
  position_ = 0;
  return S_OK;
}

int ExtractedTextReader::ReadText(char* buffer, int maxChars) {
  if (maxChars <= 0 || position_ >= length_) return 0;
  const size_t left = length_ - position_;
  const size_t n = left < static_cast<size_t>(maxChars) ? left : static_cast<size_t>(maxChars);
  const unsigned char* text = reinterpret_cast<const unsigned char*>(text_) + position_;
  for (size_t i = 0; i < n; ++i) {
    buffer[i] = text[i] < 0x20 ? ' ' : static_cast<char>(text[i]);
  }
  position_ += n;
  return static_cast<int>(n);
}

}  // namespace quorbix
