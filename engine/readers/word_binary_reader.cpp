#include "engine/readers/word_binary_reader.h"

#include <cstring>
#include <utility>

#include "engine/readers/compound_file.h"
#include "engine/readers/rtf_text.h"
#include "engine/readers/word_binary_text.h"

namespace quorbix {

namespace {

// Word 2 documents are no compound files: their own header begins with one of these.
bool IsWord2(const char* bytes, size_t size) {
  if (size < 2) return false;
  const unsigned ident =
      static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
  return ident == 0xA59B || ident == 0xA5DB;
}

}  // namespace

WordBinaryReader::WordBinaryReader(std::unique_ptr<DocumentReader> fallback)
    : fallback_(std::move(fallback)) {}

WordBinaryReader::~WordBinaryReader() = default;

Extraction WordBinaryReader::Extract(const char* bytes, size_t size, UnicodeText* text) {
  if (RtfText::Extract(bytes, size, text)) return Extraction::kTaken;
  CompoundFile file;
  if (!file.Open(bytes, size)) {
    return IsWord2(bytes, size) ? Extraction::kElsewhere : Extraction::kRefused;
  }
  return WordBinaryText::Extract(file, text);
}

int WordBinaryReader::OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) {
  CloseDocument();
  if (ExtractedTextReader::OpenDocument(path, sizeHigh, sizeLow) == 0) return 0;
  if (LastExtraction() != Extraction::kElsewhere || fallback_ == nullptr) return 1;
  if (fallback_->OpenDocument(path, sizeHigh, sizeLow) != 0) return 1;
  inFallback_ = true;
  return 0;
}

int WordBinaryReader::CloseDocument() {
  if (inFallback_) fallback_->CloseDocument();
  inFallback_ = false;
  return ExtractedTextReader::CloseDocument();
}

int WordBinaryReader::ReadText(char* buffer, int maxChars) {
  return inFallback_ ? fallback_->ReadText(buffer, maxChars)
                     : ExtractedTextReader::ReadText(buffer, maxChars);
}

}  // namespace quorbix
