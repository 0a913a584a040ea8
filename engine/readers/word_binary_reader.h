// Reader of Word 97-2003 documents (.doc, .dot) by the engine itself: a compound file
// read through WordBinaryText, or an RTF file that was given a Word name. The documents
// that only Word can read (encrypted ones, and those of Word 6, 95 and 2) go to the
// fallback reader, Word's automation, which is started only when one of them comes.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/readers/document_reader.h"
#include "engine/readers/extracted_text_reader.h"

namespace quorbix {

class WordBinaryReader : public ExtractedTextReader {
 public:
  // fallback (owned; may be null) reads what this reader leaves to Word.
  explicit WordBinaryReader(std::unique_ptr<DocumentReader> fallback);
  ~WordBinaryReader() override;

  // Reads the document itself, or through the fallback when only Word can; 1 when
  // neither can read it.
  int OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) override;
  // Closes the document wherever it was opened; 0.
  int CloseDocument() override;
  int ReadText(char* buffer, int maxChars) override;

 protected:
  Extraction Extract(const char* bytes, size_t size, UnicodeText* text) override;

 private:
  std::unique_ptr<DocumentReader> fallback_;
  bool inFallback_ = false;  // the open document is the fallback's
};

}  // namespace quorbix
