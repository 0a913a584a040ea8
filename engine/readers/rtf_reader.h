// Reader of RTF documents (.rtf), through RtfText.
#pragma once

#include "engine/readers/extracted_text_reader.h"

namespace quorbix {

class RtfReader : public ExtractedTextReader {
 public:
  using ExtractedTextReader::ExtractedTextReader;

 protected:
  // The RTF text of bytes; refused when they are no RTF document.
  Extraction Extract(const char* bytes, size_t size, UnicodeText* text) override;
};

}  // namespace quorbix
