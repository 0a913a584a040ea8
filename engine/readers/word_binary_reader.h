// Reader of Word documents by the engine itself: Word 97-2003 documents (.doc, .dot), a
// compound file read through WordBinaryText, and RTF (.rtf, or under a Word name). The
// documents that only Word can read (encrypted ones, those of Word 6, 95 and 2, and the
// files of other forms under a Word name) go to the fallback reader, Word's automation,
// which is started only when one of them comes. A damaged Word 97-2003 document is not
// read at all.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/readers/document_reader.h"
#include "engine/readers/extracted_text_reader.h"

namespace quorbix {

class WordBinaryReader : public ExtractedTextReader {
 public:
  // Reads files through env (borrowed) and leaves to Word's automation (WordReader) what
  // only Word reads.
  explicit WordBinaryReader(Env* env);
  // fallback (owned; may be null) reads what this reader leaves to Word.
  WordBinaryReader(Env* env, std::unique_ptr<DocumentReader> fallback);
  ~WordBinaryReader() override;

  // Reads the document itself, or through the fallback when only Word can; E_ENGINE_READ when
  // neither can read it.
  HRESULT OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) override;
  // Closes the document wherever it was opened; S_OK.
  HRESULT CloseDocument() override;
  int ReadText(char* buffer, int maxChars) override;

 protected:
  Extraction Extract(const char* bytes, size_t size, UnicodeText* text) override;

 private:
  std::unique_ptr<DocumentReader> fallback_;
  bool inFallback_ = false;  // the open document is the fallback's
};

}  // namespace quorbix
