#include "engine/readers/word_binary_reader.h"

#include <new>
#include <utility>

#include "engine/readers/compound_file.h"
#include "engine/readers/rtf_text.h"
#include "engine/readers/word_binary_text.h"
#include "engine/readers/word_reader.h"

namespace quorbix {

WordBinaryReader::WordBinaryReader(Env* env)
    : ExtractedTextReader(env),
      fallback_(std::unique_ptr<DocumentReader>(new (std::nothrow) WordReader())) {}

WordBinaryReader::WordBinaryReader(Env* env, std::unique_ptr<DocumentReader> fallback)
    : ExtractedTextReader(env), fallback_(std::move(fallback)) {}

WordBinaryReader::~WordBinaryReader() = default;

Extraction WordBinaryReader::Extract(const char* bytes, size_t size, UnicodeText* text) {
  if (RtfText::Extract(bytes, size, text)) return Extraction::kTaken;
  // Word 2 documents, and text or HTML saved under a Word name, Word may open; a damaged
  // compound file is not worth its risk.
  if (!CompoundFile::HasSignature(bytes, size)) return Extraction::kElsewhere;
  CompoundFile file;
  if (!file.Open(bytes, size)) return Extraction::kRefused;
  return WordBinaryText::Extract(file, text);
}

HRESULT WordBinaryReader::OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) {
  CloseDocument();
  if (SUCCEEDED(ExtractedTextReader::OpenDocument(path, sizeHigh, sizeLow))) return S_OK;
  if (LastExtraction() != Extraction::kElsewhere || fallback_ == nullptr) return E_ENGINE_READ;
  if (FAILED(fallback_->OpenDocument(path, sizeHigh, sizeLow))) return E_ENGINE_READ;
  inFallback_ = true;
  return S_OK;
}

HRESULT WordBinaryReader::CloseDocument() {
  if (inFallback_) fallback_->CloseDocument();
  inFallback_ = false;
  return ExtractedTextReader::CloseDocument();
}

int WordBinaryReader::ReadText(char* buffer, int maxChars) {
  return inFallback_ ? fallback_->ReadText(buffer, maxChars)
                     : ExtractedTextReader::ReadText(buffer, maxChars);
}

}  // namespace quorbix
