// The ANSI text that a reader's extraction gives, for the readers' tests.
#pragma once

#include <string>

#include "engine/readers/text_decoder.h"
#include "engine/readers/unicode_text.h"

namespace quorbix {
namespace testing {

inline std::string AnsiOf(UnicodeText* text) {
  TextDecoder decoder;
  const char* ansi = nullptr;
  size_t length = 0;
  if (!text->ToAnsi(&decoder, &ansi, &length)) return "<no memory>";
  return std::string(ansi, length);
}

// The units of text as a UTF-16 string.
inline std::u16string UnitsOf(const UnicodeText& text) {
  std::u16string units;
  for (size_t i = 0; i < text.Length(); ++i) units.push_back(static_cast<char16_t>(text.At(i)));
  return units;
}

}  // namespace testing
}  // namespace quorbix
