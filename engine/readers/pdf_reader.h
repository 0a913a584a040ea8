// Reader of PDF documents (.pdf), through PdfDocument and its pages' text. A document
// that needs a password, or has no structure that can be read, is refused.
#pragma once

#include <cstddef>
#include <string>

#include "engine/readers/extracted_text_reader.h"

namespace quorbix {

enum class PdfOpenResult;

class PdfReader : public ExtractedTextReader {
 public:
  using ExtractedTextReader::ExtractedTextReader;

  // Takes the text of a whole file held in memory into text; what opening it found.
  static PdfOpenResult ExtractText(const char* bytes, size_t size, UnicodeText* text);
  // The same text in the ANSI code page, as the reader hands it out (for tests).
  static PdfOpenResult AnsiText(const std::string& file, std::string* text);

 protected:
  Extraction Extract(const char* bytes, size_t size, UnicodeText* text) override;
};

}  // namespace quorbix
