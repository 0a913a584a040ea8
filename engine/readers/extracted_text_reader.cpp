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
  return HandOut(text_, length_, &position_, buffer, maxChars);
}

}  // namespace quorbix
