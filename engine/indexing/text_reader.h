// Reader of plain text documents, streamed in text mode.
#pragma once

#include <cstdio>

#include "engine/indexing/document_reader.h"

namespace quorbix {

class TextReader : public DocumentReader {
 public:
  TextReader() = default;
  ~TextReader() override;

  // Opens path in text mode; 1 when it cannot be opened or starts with a byte-order mark.
  int OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) override;
  // Closes the stream; the result of closing, 0 when none was open.
  int CloseDocument() override;
  int ReadText(char* buffer, int maxChars) override;

 private:
  FILE* stream_ = nullptr;
};

}  // namespace quorbix
