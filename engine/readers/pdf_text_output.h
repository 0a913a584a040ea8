// The text taken from a PDF document's pages, with one space wherever a reader sees a
// word end, into the document's Unicode text (which stops growing at its cap).
#pragma once

#include <cstddef>
#include <string>

#include "engine/readers/unicode_text.h"

namespace quorbix {

class PdfTextOutput {
 public:
  // text stays owned by the caller and must outlive the output.
  explicit PdfTextOutput(UnicodeText* text) : text_(text) {}

  // Appends characters; white space among them ends a word.
  void Append(const std::u16string& units) { Append(units.data(), units.size()); }
  void Append(const char16_t* units, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const char16_t unit = units[i];
      // Most text is printable ASCII other than the hyphen, with no hyphen held.
      if (unit > 0x20 && unit < 0x7F && unit != u'-' && heldHyphen_ == 0) {
        if (text_->Append(unit)) {
          afterSpace_ = false;
          afterLetter_ = ((unit | 0x20) >= u'a' && (unit | 0x20) <= u'z');
        }
      } else {
        AppendUnit(unit);
      }
    }
  }
  // Ends the current word (one space, never two, none at the start).
  void Break();
  // The text goes on on another line: a word that the line ended with a hyphen after a
  // letter goes on there (the hyphen dropped), as a reader reads it; otherwise a Break.
  void LineBreak();
  // Whether the cap has been reached: nothing more is kept.
  bool Full() const { return text_->Full(); }

 private:
  // Appends one unit of any kind.
  void AppendUnit(char16_t unit);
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
