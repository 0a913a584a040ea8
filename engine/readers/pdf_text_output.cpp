#include "engine/readers/pdf_text_output.h"

namespace quorbix {

bool IsPdfSpace(char16_t unit) {
  return unit <= 0x20 || unit == 0x7F || unit == 0xA0 || (unit >= 0x2000 && unit <= 0x200B) ||
         unit == 0x2028 || unit == 0x2029 || unit == 0x202F || unit == 0x205F || unit == 0x3000 ||
         unit == 0xFEFF || unit == 0xFFFD;
}

void PdfTextOutput::Break() {
  if (!afterSpace_ && text_->AppendSeparator()) afterSpace_ = true;
}

void PdfTextOutput::Append(const std::u16string& units) {
  for (char16_t unit : units) {
    if (IsPdfSpace(unit)) {
      Break();
    } else if (text_->Append(unit)) {
      afterSpace_ = false;
    }
  }
}

}  // namespace quorbix
