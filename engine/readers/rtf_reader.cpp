#include "engine/readers/rtf_reader.h"

#include "engine/readers/rtf_text.h"

namespace quorbix {

Extraction RtfReader::Extract(const char* bytes, size_t size, UnicodeText* text) {
  return RtfText::Extract(bytes, size, text) ? Extraction::kTaken : Extraction::kRefused;
}

}  // namespace quorbix
