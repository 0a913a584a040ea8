#include "engine/readers/pdf_text_output.h"

namespace quorbix {

bool IsPdfSpace(char16_t unit) {
  return unit <= 0x20 || unit == 0x7F || unit == 0xA0 || (unit >= 0x2000 && unit <= 0x200B) ||
         unit == 0x2028 || unit == 0x2029 || unit == 0x202F || unit == 0x205F || unit == 0x3000 ||
         unit == 0xFEFF || unit == 0xFFFD;
}

void PdfTextOutput::Break() {
  if (!text_.empty() && text_.back() != u' ' && !Full()) text_.push_back(u' ');
}

void PdfTextOutput::Append(const std::u16string& text) {
  for (char16_t unit : text) {
    if (Full()) return;
    if (IsPdfSpace(unit)) {
      Break();
    } else {
      text_.push_back(unit);
    }
  }
}

}  // namespace quorbix
