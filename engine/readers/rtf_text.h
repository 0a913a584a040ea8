// The text of an RTF document: the characters of its text destinations in UTF-16, read
// in the document's own code page (\ansicpg, or a font's character set), \'hh and \uN
// (with the fallback characters that \ucN names skipped); destinations that are not
// text (tables, pictures, field instructions, \* groups, \binN data) are left out, and
// paragraph, line, tab and cell marks end a word.
#pragma once

#include <cstddef>

#include "engine/readers/unicode_text.h"

namespace quorbix {

class RtfText {
 public:
  // Groups nested deeper than this are read as if they were not text: they cost nothing.
  static constexpr int kMaxDepth = 128;

  // Appends the text of the RTF document in bytes[0, size) to text, until its end or
  // until text is full. False when the bytes do not begin as an RTF document does.
  static bool Extract(const char* bytes, size_t size, UnicodeText* text);
};

}  // namespace quorbix
