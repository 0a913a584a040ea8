// The text of a Word 97-2003 binary document ([MS-DOC]) in a compound file: every story
// of its piece table (the main text, footnotes, headers and footers, comments, endnotes
// and text boxes) in UTF-16, with field instructions left out and their results kept.
// Encrypted documents and those of Word 6 and 95 are left to Word.
#pragma once

#include "engine/readers/compound_file.h"
#include "engine/readers/extraction.h"
#include "engine/readers/unicode_text.h"

namespace quorbix {

class WordBinaryText {
 public:
  // Fields nested deeper than this are read as if they were all instructions.
  static constexpr int kMaxFieldDepth = 64;

  // Appends the text of the Word document in file to text, until its end or until text
  // is full. kElsewhere for an encrypted or pre-97 document, kRefused for one that is no
  // Word document or whose structure is damaged.
  static Extraction Extract(const CompoundFile& file, UnicodeText* text);
};

}  // namespace quorbix
