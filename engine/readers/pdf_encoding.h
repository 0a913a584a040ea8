// The simple fonts' named encodings and the glyph names of Latin text: what a font that
// has no character map of its own says each of its codes stands for.
#pragma once

#include <cstdint>
#include <string>

namespace quorbix {

enum class PdfEncoding : uint8_t { kStandard, kWinAnsi, kMacRoman, kPdfDoc };

// The Unicode character of every code of the encoding (0 where it has none).
const uint16_t* PdfEncodingTable(PdfEncoding encoding);
// The characters a glyph name stands for, appended to out: a name of the glyph list for
// Latin text, uniXXXX (one or more groups of four hex digits), uXXXX to uXXXXXX, and
// ligatures joined by underscores; a suffix after a period ("a.sc") is dropped. False,
// out unchanged, when the name says nothing.
bool AppendGlyphNameText(const std::string& name, std::u16string* out);
// Appends the letters of a ligature (U+FB00 to U+FB06) or else the unit itself.
void AppendExpanded(char16_t unit, std::u16string* out);

}  // namespace quorbix
