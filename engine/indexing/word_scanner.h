// The word scanner: splits a document's plain text into number and word tokens
// by fixed lexical rules. Its state (the current reader and one input buffer) is
// process-wide, so one document is scanned at a time.
#pragma once

#include <cstdint>

#include "engine/indexing/document_reader.h"

namespace quorbix {

class WordScanner {
 public:
  // Makes reader current and returns its OpenDocument result (0: ready).
  // reader stays owned by the caller and must outlive the document's scan.
  static int BeginDocument(DocumentReader* reader, const char* path, uint32_t sizeHigh,
                           uint32_t sizeLow);
  // Finds the next token and hands it to the current reader's SetToken; returns 1, or 0
  // at the end of the text.
  static int NextToken();
  // Discards what is left of the document and returns the reader's CloseDocument.
  static int EndDocument();
};

}  // namespace quorbix
