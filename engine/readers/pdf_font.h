// What a PDF font tells about the codes of a shown string: how many bytes each takes,
// the text each stands for (its ToUnicode map first; for a simple font then its encoding
// with /Differences and the glyph names), and how wide each glyph is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/readers/pdf_cmap.h"
#include "engine/readers/pdf_object.h"

namespace quorbix {

class PdfDocument;

class PdfFont {
 public:
  // A simple font in the standard encoding with glyphs of half an em: the stand-in when
  // a page shows text without a font it can name.
  PdfFont();

  // Reads the font dictionary of document (its values resolved through document).
  void Load(PdfDocument* document, const PdfObject& font);
  // Reads the code that starts at text[at] into *code; returns its length in bytes (>= 1).
  size_t NextCode(std::string_view text, size_t at, uint32_t* code) const {
    if (composite_) return codeSpace_.NextCode(text, at, 2, code);
    // A simple font's codes are single bytes, whatever its ToUnicode map's ranges say.
    *code = static_cast<unsigned char>(text[at]);
    return 1;
  }
  // Appends the characters that code stands for; false when the font does not say.
  bool AppendText(uint32_t code, std::u16string* out) const;
  // The characters that code stands for, as AppendText gives them, into *units and
  // *count: in place where the font holds them, else through scratch (which they then
  // last as long as). False when the font does not say.
  bool Text(uint32_t code, std::u16string* scratch, const char16_t** units,
            size_t* count) const {
    if (toUnicode_.CachedText(code, units, count)) return true;
    if (toUnicode_.IsCached(code) && !composite_ && !simple_[code].empty()) {
      *units = simple_[code].data();
      *count = simple_[code].size();
      return true;
    }
    scratch->clear();
    if (!AppendText(code, scratch)) return false;
    *units = scratch->data();
    *count = scratch->size();
    return true;
  }
  // The glyph's advance in thousandths of the font size.
  double Width(uint32_t code) const {
    if (!composite_) return code < 256 ? simpleWidths_[code] : defaultWidth_;
    return CompositeWidth(code);
  }
  // Whether the widths are the font's own, not a guess.
  bool KnowsWidths() const { return knowsWidths_; }
  // Whether code is the single-byte code 32 that word spacing applies to, whatever
  // glyph it shows.
  bool IsWordSpace(uint32_t code, size_t bytes) const { return bytes == 1 && code == 32; }

 private:
  struct WidthRange {
    uint32_t first;
    uint32_t last;
    float width;
  };

  double CompositeWidth(uint32_t code) const;
  void LoadSimple(PdfDocument* document, const PdfObject& font);
  void LoadComposite(PdfDocument* document, const PdfObject& font);
  void ApplyEncoding(PdfDocument* document, const PdfObject& encoding, bool type3);
  // Takes the encoding that an embedded Type 1 or compact (Type1C) program gives its
  // glyphs as the base.
  void ApplyBuiltInEncoding(PdfDocument* document, const PdfObject& font);
  void ApplyType1Encoding(const std::string& program);
  void ApplyCompactEncoding(const std::string& program);

  bool composite_ = false;
  bool knowsWidths_ = false;
  PdfCMap toUnicode_;
  PdfCMap codeSpace_;           // composite fonts: the code lengths of their encoding
  std::u16string simple_[256];  // simple fonts: each code's text from the encoding
  float simpleWidths_[256];
  std::vector<WidthRange> widths_;  // composite fonts, sorted by first
  float defaultWidth_ = 500;
};

}  // namespace quorbix
