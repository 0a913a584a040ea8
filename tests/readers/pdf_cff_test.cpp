#include "engine/readers/pdf_cff.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/cff_writer.h"

namespace quorbix {
namespace {

using testing::CffFont;
using testing::WriteCff;

// SIDs of the standard strings the cases use.
constexpr uint16_t kA = 34, kB = 35, kC = 36, kSmallA = 66, kFi = 109, kFf = 266;

TEST(PdfCffTest, EncodingsGiveTheGlyphNames) {
  const std::string tooLong(64, 'x');
  struct Case {
    const char* what;
    CffFont font;
    std::map<int, std::string> names;  // every other code names nothing
  } cases[] = {
      {"one code a glyph, standard strings",
       {{}, {kFi, kA, kFf}, false, {12, 65, 11}, {}},
       {{12, "fi"}, {65, "A"}, {11, "ff"}}},
      {"the program's own strings",
       {{"Gamma", "uni00E9"}, {391, 392}, false, {1, 2}, {}},
       {{1, "Gamma"}, {2, "uni00E9"}}},
      {"ranges of codes",
       {{}, {kA, kB, kC, kSmallA}, true, {65, 2, 97, 0}, {}},
       {{65, "A"}, {66, "B"}, {67, "C"}, {97, "a"}}},
      {"supplements name more codes",
       {{"dotlessj"}, {kA}, false, {65}, {{193, kA}, {200, 391}}},
       {{65, "A"}, {193, "A"}, {200, "dotlessj"}}},
      {"more codes than glyphs, and a string that is no glyph name",
       {{tooLong}, {391, kB}, false, {1, 2, 3, 4}, {}},
       {{2, "B"}}},
      {"a string number past the strings", {{}, {500, kC}, false, {1, 2}, {}}, {{2, "C"}}},
  };
  for (const Case& c : cases) {
    std::string names[256];
    ASSERT_TRUE(ReadCffEncoding(WriteCff(c.font), names)) << c.what;
    for (int code = 0; code < 256; ++code) {
      const auto expected = c.names.find(code);
      EXPECT_EQ(names[code], expected == c.names.end() ? "" : expected->second)
          << c.what << ", code " << code;
    }
  }
}

TEST(PdfCffTest, ProgramsWithoutAnEncodingOfTheirOwnAreRefused) {
  CffFont standard{{}, {kA}, false, {65}, {}};
  standard.encodingOffset = 0;
  CffFont expert = standard;
  expert.encodingOffset = 1;
  CffFont cid{{}, {kA}, false, {65}, {}};
  cid.cidKeyed = true;
  CffFont past{{}, {kA}, false, {65}, {}};
  past.encodingOffset = 1 << 20;
  struct Case {
    const char* what;
    std::string program;
  } cases[] = {
      {"the standard encoding", WriteCff(standard)},
      {"the expert encoding", WriteCff(expert)},
      {"CID-keyed", WriteCff(cid)},
      {"an encoding past the end", WriteCff(past)},
      {"not a compact font", "%!PS-AdobeFont-1.0: CMR10"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    std::string names[256];
    names[65] = "kept";
    EXPECT_FALSE(ReadCffEncoding(c.program, names)) << c.what;
    EXPECT_EQ(names[65], "kept") << c.what;
  }
}

TEST(PdfCffTest, CutProgramsAreRefused) {
  const std::string whole = WriteCff({{"Gamma"}, {kA, 391, kB}, false, {65, 1, 66}, {{200, kC}}});
  std::string names[256];
  ASSERT_TRUE(ReadCffEncoding(whole, names));
  for (size_t size = 0; size < whole.size(); ++size) {
    EXPECT_FALSE(ReadCffEncoding(whole.substr(0, size), names)) << size;
  }
}

}  // namespace
}  // namespace quorbix
