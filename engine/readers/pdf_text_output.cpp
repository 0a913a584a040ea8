#include "engine/readers/pdf_text_output.h"

namespace quorbix {

bool IsPdfSpace(char16_t unit) {
  return unit <= 0x20 || unit == 0x7F || unit == 0xA0 || (unit >= 0x2000 && unit <= 0x200B) ||
         unit == 0x2028 || unit == 0x2029 || unit == 0x202F || unit == 0x205F || unit == 0x3000 ||
         unit == 0xFEFF || unit == 0xFFFD;
}

namespace {

bool IsHyphen(char16_t unit) { return unit == u'-' || unit == 0xAD || unit == 0x2010; }

// Letters of the scripts the code page spells, enough to tell a word's hyphen.
bool IsLetter(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
         (unit >= 0xC0 && unit <= 0x24F && unit != 0xD7 && unit != 0xF7);
}

}  // namespace

void PdfTextOutput::Put(char16_t unit) {
  if (heldHyphen_ != 0) {
    const char16_t hyphen = heldHyphen_;
    heldHyphen_ = 0;
    Put(hyphen);
  }
  if (IsHyphen(unit) && afterLetter_) {
    heldHyphen_ = unit;
    afterLetter_ = false;
    return;
  }
  if (text_->Append(unit)) {
    afterSpace_ = false;
    afterLetter_ = IsLetter(unit);
  }
}

void PdfTextOutput::Break() {
  if (heldHyphen_ != 0) {
    const char16_t hyphen = heldHyphen_;
    heldHyphen_ = 0;
    if (text_->Append(hyphen)) afterSpace_ = false;
  }
  afterLetter_ = false;
  if (!afterSpace_ && text_->AppendSeparator()) afterSpace_ = true;
}

void PdfTextOutput::LineBreak() {
  if (heldHyphen_ != 0) {
    // The word goes on at the start of the next line.
    heldHyphen_ = 0;
    afterLetter_ = true;
    return;
  }
  Break();
}

void PdfTextOutput::AppendUnit(char16_t unit) {
  if (IsPdfSpace(unit)) {
    Break();
  } else {
    Put(unit);
  }
}

}  // namespace quorbix
