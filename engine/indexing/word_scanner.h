// The word scanner: splits a document's plain text into number and word tokens
// by fixed lexical rules. A Tokenizer holds one scan's state (the reader in use and
// an input buffer), so each thread that tokenises owns one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/readers/document_reader.h"

namespace quorbix {

// What NextToken returns when the document's text could not be held in memory; the
// document is then abandoned (EndDocument) without the rest of its tokens.
constexpr int kScanOutOfMemory = -1;

class Tokenizer {
 public:
  // A scanner with no buffer yet; the buffer comes with the first NextToken.
  Tokenizer();
  // Frees the buffer; the reader in use stays its owner's.
  ~Tokenizer();

  Tokenizer(const Tokenizer&) = delete;
  Tokenizer& operator=(const Tokenizer&) = delete;

  // Makes reader current and returns its OpenDocument result (S_OK: ready).
  // reader stays owned by the caller and must outlive the document's scan.
  HRESULT BeginDocument(DocumentReader* reader, const char* path, uint32_t sizeHigh,
                        uint32_t sizeLow);
  // Finds the next token and hands it to the current reader's SetToken; returns 1, 0 at
  // the end of the text, or kScanOutOfMemory.
  int NextToken();
  // Discards what is left of the document and returns the reader's CloseDocument.
  HRESULT EndDocument();

  // Makes every scanner take its buffers from reallocate (realloc's contract); null
  // restores realloc. Tests only, while no scan runs.
  static void SetAllocatorForTesting(void* (*reallocate)(void*, size_t));

  struct ScanInput;  // word_scanner.cpp

 private:
  ScanInput* input_;                  // owned; null when it could not be had
  DocumentReader* reader_ = nullptr;  // not owned
};

}  // namespace quorbix
