// The built-in encoding of a compact font program (CFF, a PDF's Type1C font file): which
// glyph each code draws, by the glyph's name. The program comes from the document and is
// untrusted: every offset, count and range is checked against its size.
#pragma once

#include <string>

namespace quorbix {

// Fills names[code] with the name of the glyph that the program's own encoding gives each
// code (empty where it gives none); false, names untouched, when the program names the
// standard or expert encoding, is keyed by CIDs, or cannot be read.
bool ReadCffEncoding(const std::string& program, std::string names[256]);

}  // namespace quorbix
