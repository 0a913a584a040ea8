// The text taken from a PDF document's pages, in UTF-16, with one space wherever a
// reader sees a word end; it stops growing at a cap.
#pragma once

#include <cstddef>
#include <string>

namespace quorbix {

class PdfTextOutput {
 public:
  // capUnits bounds the text kept.
  explicit PdfTextOutput(size_t capUnits) : cap_(capUnits) {}

  // Appends characters; white space among them ends a word.
  void Append(const std::u16string& text);
  // Ends the current word (one space, never two, none at the start).
  void Break();
  // Whether the cap has been reached: nothing more is kept.
  bool Full() const { return text_.size() >= cap_; }
  const std::u16string& Text() const { return text_; }

 private:
  std::u16string text_;
  size_t cap_;
};

// Whether a UTF-16 unit is white space or an invisible separator that ends a word.
bool IsPdfSpace(char16_t unit);

}  // namespace quorbix
