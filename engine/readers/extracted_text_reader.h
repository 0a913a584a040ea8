// The base of the readers that take a document's text out of its file format: the file
// is read whole (up to kMaxContainerSize), its text extracted as Unicode (up to
// kMaxTakenText), converted into the ANSI code page, and handed out in the pieces asked for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/env.h"
#include "engine/readers/document_reader.h"
#include "engine/readers/extraction.h"
#include "engine/readers/file_bytes.h"
#include "engine/readers/text_decoder.h"
#include "engine/readers/unicode_text.h"

namespace quorbix {

class ExtractedTextReader : public DocumentReader {
 public:
  // Reads files through env (borrowed).
  explicit ExtractedTextReader(Env* env);
  ~ExtractedTextReader() override;

  // Reads the file at path of the given size and extracts its text; E_ENGINE_READ when the file is
  // larger than kMaxContainerSize, cannot be read or its text cannot be had.
  HRESULT OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) override;
  // Forgets the document's text; S_OK.
  HRESULT CloseDocument() override;
  int ReadText(char* buffer, int maxChars) override;

  // What the last OpenDocument's extraction said.
  Extraction LastExtraction() const { return extraction_; }

 protected:
  // Appends the text of the file's bytes[0, size) to text.
  virtual Extraction Extract(const char* bytes, size_t size, UnicodeText* text) = 0;

 private:
  FileBytes bytes_;
  UnicodeText unicode_;
  TextDecoder decoder_;
  Extraction extraction_ = Extraction::kRefused;
  const char* text_ = "";
  size_t length_ = 0;
  size_t position_ = 0;
};

}  // namespace quorbix
