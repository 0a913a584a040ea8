// A small writer of compact font programs (CFF) for the tests: a font of glyphs that draw
// nothing, with a charset of string numbers (the program's own strings numbered from 391)
// and an encoding of single codes or of ranges, with supplements.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quorbix {
namespace testing {

struct CffFont {
  std::vector<std::string> strings;  // the program's own strings: SIDs 391 on
  std::vector<uint16_t> charset;     // the SID of glyphs 1 on (glyph 0 is .notdef)
  bool ranges = false;               // encoding format 1: (first, left) pairs in codes
  std::vector<uint8_t> codes;        // format 0: a code for each glyph from 1 on
  std::vector<std::pair<uint8_t, uint16_t>> supplements;  // (code, SID)
  int64_t encodingOffset = -1;  // -1: where the writer puts it; 0 standard, 1 expert
  bool cidKeyed = false;        // a ROS entry in the top dictionary
};

// The program's bytes.
std::string WriteCff(const CffFont& font);

}  // namespace testing
}  // namespace quorbix
