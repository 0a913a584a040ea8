// Reader of plain text documents: the file is read whole in text mode and converted into
// the ANSI code page from the encoding it is in, then handed out in the pieces asked for.
#pragma once

#include <cstddef>

#include "engine/readers/document_reader.h"
#include "engine/readers/document_text.h"

namespace quorbix {

class TextReader : public DocumentReader {
 public:
  // Reads files through env (borrowed).
  explicit TextReader(Env* env) : text_(env) {}
  ~TextReader() override;

  // Reads path whole; E_ENGINE_READ when it cannot be opened (or no memory can be had for it).
  HRESULT OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) override;
  // Forgets the document's text; S_OK.
  HRESULT CloseDocument() override;
  int ReadText(char* buffer, int maxChars) override;

 private:
  DocumentText text_;
  bool open_ = false;
  size_t position_ = 0;
};

}  // namespace quorbix
