#include "engine/readers/pdf_font.h"

#include <algorithm>

#include "engine/readers/pdf_cff.h"
#include "engine/readers/pdf_document.h"
#include "engine/readers/pdf_encoding.h"
#include "engine/readers/pdf_lexer.h"

namespace quorbix {

namespace {

// Width entries one composite font keeps at most.
constexpr size_t kMaxWidthEntries = 1 << 16;
// The bytes of a Type 1 program decoded first, in which its clear text part most often ends.
constexpr size_t kClearTextGuess = 32 << 10;

void FillFromTable(PdfEncoding encoding, std::u16string* texts) {
  const uint16_t* table = PdfEncodingTable(encoding);
  for (int code = 0; code < 256; ++code) {
    texts[code].clear();
    if (table[code] != 0) AppendExpanded(static_cast<char16_t>(table[code]), &texts[code]);
  }
}

bool EncodingByName(const PdfObject& name, PdfEncoding* encoding) {
  if (name.IsName("WinAnsiEncoding")) *encoding = PdfEncoding::kWinAnsi;
  else if (name.IsName("MacRomanEncoding")) *encoding = PdfEncoding::kMacRoman;
  else if (name.IsName("StandardEncoding")) *encoding = PdfEncoding::kStandard;
  else if (name.IsName("PDFDocEncoding")) *encoding = PdfEncoding::kPdfDoc;
  else return false;
  return true;
}

}  // namespace

PdfFont::PdfFont() {
  FillFromTable(PdfEncoding::kStandard, simple_);
  std::fill(simpleWidths_, simpleWidths_ + 256, 500.0f);
}

void PdfFont::Load(PdfDocument* document, const PdfObject& font) {
  const PdfObject* toUnicode = font.Get("ToUnicode");
  if (toUnicode != nullptr && toUnicode->IsReference()) {
    std::string data;
    if (document->StreamData(*toUnicode, &data) == PdfDecodeResult::kDecoded) {
      toUnicode_.Parse(data);
    }
  }
  if (document->Get(font, "Subtype").IsName("Type0")) {
    LoadComposite(document, font);
  } else {
    LoadSimple(document, font);
  }
}

namespace {

// The code that a Type 3 glyph name of one or two letters and two or three digits
// stands for ("a65", as TeX's bitmap fonts name their glyphs); 0 when it is no such name.
uint16_t NumberedGlyph(const std::string& name) {
  size_t letters = 0;
  while (letters < name.size() && ((name[letters] | 0x20) >= 'a' && (name[letters] | 0x20) <= 'z')) {
    ++letters;
  }
  const size_t digits = name.size() - letters;
  if (letters < 1 || letters > 2 || digits < 2 || digits > 3) return 0;
  unsigned value = 0;
  for (size_t i = letters; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    value = value * 10 + static_cast<unsigned>(name[i] - '0');
  }
  return value >= 32 && value < 256 ? static_cast<uint16_t>(value) : 0;
}

}  // namespace

void PdfFont::ApplyEncoding(PdfDocument* document, const PdfObject& encoding, bool type3) {
  PdfEncoding base = PdfEncoding::kStandard;
  if (EncodingByName(encoding, &base)) {
    FillFromTable(base, simple_);
    return;
  }
  // A Type 3 font's own encoding is its differences alone.
  if (type3) {
    for (std::u16string& text : simple_) text.clear();
  }
  if (!encoding.IsDictionary()) return;
  if (EncodingByName(document->Get(encoding, "BaseEncoding"), &base)) FillFromTable(base, simple_);
  const PdfObject& differences = document->Get(encoding, "Differences");
  if (!differences.IsArray()) return;
  int64_t code = 0;
  for (const PdfObject& item : differences.items) {
    if (item.IsNumber()) {
      // Codes past the table name nothing; held just past it, they cannot overflow as the
      // names after them count on.
      code = std::min<int64_t>(item.Integer(0), 256);
    } else if (item.IsAnyName()) {
      if (code >= 0 && code < 256) {
        std::u16string text;
        if (!AppendGlyphNameText(item.bytes, &text) && type3) {
          const uint16_t numbered = NumberedGlyph(item.bytes);
          if (numbered != 0) text.push_back(static_cast<char16_t>(numbered));
        }
        simple_[code] = text;  // an unknown name stands for no text, not the base's
      }
      ++code;
    }
  }
}

namespace {

// The start of a Type 1 program, as far as its clear text part: "eexec" ends that, most
// often within the program's first few kilobytes, so only those are decoded unless the
// keyword lies further on.
bool Type1ClearText(PdfDocument* document, const PdfObject& program, std::string* data) {
  if (document->StreamData(program, kClearTextGuess, data) != PdfDecodeResult::kDecoded) {
    return false;
  }
  if (data->size() < kClearTextGuess || data->find("eexec") != std::string::npos) return true;
  return document->StreamData(program, data) == PdfDecodeResult::kDecoded;
}

}  // namespace

void PdfFont::ApplyBuiltInEncoding(PdfDocument* document, const PdfObject& font) {
  const PdfObject& descriptor = document->Get(font, "FontDescriptor");
  const PdfObject* type1 = descriptor.Get("FontFile");
  const PdfObject* compact = descriptor.Get("FontFile3");
  std::string data;
  if (type1 != nullptr && Type1ClearText(document, *type1, &data)) {
    ApplyType1Encoding(data);
  } else if (compact != nullptr &&
             document->Get(document->Resolve(*compact), "Subtype").IsName("Type1C") &&
             document->StreamData(*compact, &data) == PdfDecodeResult::kDecoded) {
    ApplyCompactEncoding(data);
  }
}

void PdfFont::ApplyCompactEncoding(const std::string& data) {
  std::string names[256];
  if (!ReadCffEncoding(data, names)) return;
  for (int code = 0; code < 256; ++code) {
    simple_[code].clear();
    AppendGlyphNameText(names[code], &simple_[code]);
  }
}

void PdfFont::ApplyType1Encoding(const std::string& data) {
  // The clear text part of a Type 1 program names its glyphs by code: "dup 12 /fi put".
  const size_t end = data.find("eexec");
  PdfLexer lexer(data.data(), end == std::string::npos ? data.size() : end);
  double code = -1;
  std::string name;
  bool any = false;
  for (PdfLexer::Token token = lexer.Next(); token != PdfLexer::Token::kEnd;
       token = lexer.Next()) {
    if (token == PdfLexer::Token::kNumber) {
      code = lexer.Number();
      name.clear();
    } else if (token == PdfLexer::Token::kName && code >= 0) {
      name = lexer.Text();
    } else if (token == PdfLexer::Token::kKeyword && lexer.Text() == "put" && !name.empty() &&
               code >= 0 && code < 256) {
      if (!any) {
        for (std::u16string& text : simple_) text.clear();
        any = true;
      }
      std::u16string text;
      AppendGlyphNameText(name, &text);
      simple_[static_cast<int>(code)] = text;
      code = -1;
      name.clear();
    } else if (token == PdfLexer::Token::kKeyword && lexer.Text() != "dup") {
      code = -1;
      name.clear();
    }
  }
}

void PdfFont::LoadSimple(PdfDocument* document, const PdfObject& font) {
  const PdfObject& encoding = document->Get(font, "Encoding");
  const bool type3 = document->Get(font, "Subtype").IsName("Type3");
  // Without a named base, an embedded Type 1 font's own encoding is the base.
  if (!type3 && (encoding.IsNull() ||
                 (encoding.IsDictionary() && encoding.Get("BaseEncoding") == nullptr))) {
    ApplyBuiltInEncoding(document, font);
  }
  if (!encoding.IsNull()) ApplyEncoding(document, encoding, type3);
  const PdfObject& widths = document->Get(font, "Widths");
  const int64_t first = document->Get(font, "FirstChar").Integer(0);
  // Type 3 glyphs are measured in their own space, which the font matrix maps.
  double scale = 1;
  const PdfObject& matrix = document->Get(font, "FontMatrix");
  if (matrix.IsArray() && !matrix.items.empty() && matrix.items[0].IsNumber()) {
    scale = matrix.items[0].number * 1000;
  }
  const PdfObject& descriptor = document->Get(font, "FontDescriptor");
  const PdfObject& missing = document->Get(descriptor, "MissingWidth");
  if (missing.IsNumber() && missing.number > 0) {
    std::fill(simpleWidths_, simpleWidths_ + 256, static_cast<float>(missing.number * scale));
  }
  if (!widths.IsArray() || first < 0 || first > 255) return;
  knowsWidths_ = true;
  for (size_t i = 0; i < widths.items.size() && first + static_cast<int64_t>(i) < 256; ++i) {
    const PdfObject& width = document->Resolve(widths.items[i]);
    if (width.IsNumber()) simpleWidths_[first + i] = static_cast<float>(width.number * scale);
  }
}

void PdfFont::LoadComposite(PdfDocument* document, const PdfObject& font) {
  composite_ = true;
  const PdfObject& encoding = document->Get(font, "Encoding");
  const PdfObject* encodingReference = font.Get("Encoding");
  if (encodingReference != nullptr && encodingReference->IsReference() && encoding.IsDictionary()) {
    std::string data;
    if (document->StreamData(*encodingReference, &data) == PdfDecodeResult::kDecoded) {
      codeSpace_.Parse(data);
    }
  }
  // Identity-H and -V, and the predefined maps of CJK text, are two bytes a code.
  if (!codeSpace_.HasCodeSpace()) codeSpace_.SetTwoByteCodes();
  const PdfObject& descendants = document->Get(font, "DescendantFonts");
  if (!descendants.IsArray() || descendants.items.empty()) return;
  const PdfObject& descendant = document->Resolve(descendants.items[0]);
  const PdfObject& defaultWidth = document->Get(descendant, "DW");
  defaultWidth_ = defaultWidth.IsNumber() ? static_cast<float>(defaultWidth.number) : 1000;
  const PdfObject& w = document->Get(descendant, "W");
  knowsWidths_ = true;
  if (!w.IsArray()) return;
  for (size_t i = 0; i + 1 < w.items.size() && widths_.size() < kMaxWidthEntries;) {
    const PdfObject& start = document->Resolve(w.items[i]);
    const PdfObject& next = document->Resolve(w.items[i + 1]);
    if (!start.IsNumber() || start.number < 0 || start.number > UINT32_MAX) break;
    const uint32_t first = static_cast<uint32_t>(start.number);
    if (next.IsArray()) {
      for (size_t k = 0; k < next.items.size() && widths_.size() < kMaxWidthEntries; ++k) {
        const PdfObject& width = document->Resolve(next.items[k]);
        const uint32_t code = first + static_cast<uint32_t>(k);
        if (width.IsNumber()) widths_.push_back({code, code, static_cast<float>(width.number)});
      }
      i += 2;
    } else {
      if (i + 2 >= w.items.size()) break;
      const PdfObject& width = document->Resolve(w.items[i + 2]);
      if (next.IsNumber() && width.IsNumber() && next.number >= first) {
        const double last = next.number < UINT32_MAX ? next.number : UINT32_MAX;
        widths_.push_back({first, static_cast<uint32_t>(last), static_cast<float>(width.number)});
      }
      i += 3;
    }
  }
  std::stable_sort(widths_.begin(), widths_.end(),
                   [](const WidthRange& a, const WidthRange& b) { return a.first < b.first; });
}

bool PdfFont::AppendText(uint32_t code, std::u16string* out) const {
  if (toUnicode_.AppendText(code, out)) return true;
  if (composite_ || code > 255 || simple_[code].empty()) return false;
  out->append(simple_[code]);
  return true;
}

double PdfFont::CompositeWidth(uint32_t code) const {
  auto it = std::upper_bound(widths_.begin(), widths_.end(), code,
                             [](uint32_t value, const WidthRange& r) { return value < r.first; });
  if (it != widths_.begin() && code <= (it - 1)->last) return (it - 1)->width;
  return defaultWidth_;
}

}  // namespace quorbix
