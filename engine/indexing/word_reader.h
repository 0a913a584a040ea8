// Reader of Word documents through Microsoft Word's automation object. Word is
// started at most once per reader, at its first document, and told to quit when
// the reader is destroyed. Without Word (and in the native build) every
// document is refused.
#pragma once

#include <cstdint>
#include <string>

#include "engine/indexing/document_reader.h"

struct IDispatch;  // the platform's automation interface

namespace quorbix {

class WordReader : public DocumentReader {
 public:
  WordReader() = default;
  // Asks Word to quit when this reader started it.
  ~WordReader() override;

  // Loads the whole text of the document through Word; 1 when it cannot be had.
  int OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) override;
  // Empties the text.
  int CloseDocument() override;
  int ReadText(char* buffer, int maxChars) override;

 private:
  std::string text_;
  uint32_t textLength_ = 0;
  uint32_t readPosition_ = 0;
  IDispatch* application_ = nullptr;  // Word's application object, owned
  bool started_ = false;
};

}  // namespace quorbix
