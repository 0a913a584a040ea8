// The text taken from a PDF document's pages, with one space wherever a reader sees a
// word end, into the document's Unicode text (which stops growing at its cap).
#pragma once

#include <string>

#include "engine/readers/unicode_text.h"

namespace quorbix {

class PdfTextOutput {
 public:
  // text stays owned by the caller and must outlive the output.
  explicit PdfTextOutput(UnicodeText* text) : text_(text) {}

  // Appends characters; white space among them ends a word.
  void Append(const std::u16string& units);
  // Ends the current word (one space, never two, none at the start).
  void Break();
  // The text goes on on another line: a word that the line ended with a hyphen after a
  // letter goes on there (the hyphen dropped), as a reader reads it; otherwise a Break.
  void LineBreak();
  // Whether the cap has been reached: nothing more is kept.
  bool Full() const { return text_->Full(); }

 private:
  // Appends a unit that is no space.
  void Put(char16_t unit);

  UnicodeText* text_;
  bool afterSpace_ = true;     // nothing yet, or a space last
  bool afterLetter_ = false;   // a letter last
  char16_t heldHyphen_ = 0;    // a hyphen after a letter, held until it is known what follows
};

// Whether a UTF-16 unit is white space or an invisible separator that ends a word.
bool IsPdfSpace(char16_t unit);

}  // namespace quorbix
