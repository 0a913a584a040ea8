// Reader of HTML documents: the whole page is read at once, converted into the ANSI code
// page from the encoding it is in, and filtered of tags, comments and entity references
// as it is handed out.
#pragma once

#include <cstdint>

#include "engine/readers/document_reader.h"
#include "engine/readers/document_text.h"

namespace quorbix {

class HtmlReader : public DocumentReader {
 public:
  // Reads files through env (borrowed).
  explicit HtmlReader(Env* env) : text_(env) {}
  ~HtmlReader() override;

  // Reads up to sizeLow bytes of path and converts them into the ANSI code page;
  // E_ENGINE_READ when it cannot be opened (or no buffer can be had).
  HRESULT OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) override;
  // Does nothing (S_OK): the buffer is kept for the next document.
  HRESULT CloseDocument() override;
  // Filters the next part of the page; the filter's state carries over between calls.
  int ReadText(char* buffer, int maxChars) override;

 private:
  DocumentText text_;
  const char* content_ = "";  // the page's text, converted
  uint32_t contentLength_ = 0;
  uint32_t position_ = 0;
  bool inTag_ = false;
  bool inComment_ = false;
  // The bytes of a referenced character that the last request had no room for.
  char held_[4] = {};
  uint32_t heldCount_ = 0;
};

}  // namespace quorbix
