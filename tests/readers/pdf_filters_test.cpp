#include "engine/readers/pdf_filters.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/readers/pdf_lexer.h"
#include "tests/support/pdf_writer.h"

namespace quorbix {
namespace {

using namespace std::string_literals;

// Codes of width bits each, packed from the most significant bit.
std::string PackCodes(const std::vector<int>& codes, const std::vector<int>& widths) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    bits = (bits << widths[i]) | static_cast<uint32_t>(codes[i]);
    count += widths[i];
    while (count >= 8) {
      out += static_cast<char>((bits >> (count - 8)) & 0xFF);
      count -= 8;
    }
  }
  if (count > 0) out += static_cast<char>((bits << (8 - count)) & 0xFF);
  return out;
}

PdfObject Dictionary(const std::string& text) {
  PdfLexer lexer(text.data(), text.size());
  PdfObject object;
  EXPECT_TRUE(lexer.ReadObject(&object)) << text;
  return object;
}

TEST(PdfFiltersTest, SingleFilters) {
  std::string out;
  struct Case {
    const char* name;
    void (*decode)(const std::string&, size_t, std::string*);
    std::string in;
    std::string out;
  } cases[] = {
      {"hex", DecodeAsciiHex, "48 65 6c6C6f>ignored", "Hello"},
      {"hex, odd digit", DecodeAsciiHex, "414", "A@"},
      {"85", DecodeAscii85, "87cURD]j7B Ebo7~>", "Hello world"},
      {"85, z and <~", DecodeAscii85, "<~z87cURDZ~>", "\0\0\0\0Hello"s},
      {"85, damage stops", DecodeAscii85, "87cUR\x7F" "D]i", "Hell"},
      {"run length", DecodeRunLength, "\x02" "abc\xFD" "x\x80" "zz", "abcxxxx"},
      {"run length, cut literal", DecodeRunLength, "\x05" "ab", "ab"},
      {"inflate", InflatePdf, testing::PdfWriter::Deflate("deflated text"), "deflated text"},
      {"inflate, cut stream", InflatePdf,
       testing::PdfWriter::Deflate(std::string(5000, 'a') + "end").substr(0, 12), ""},
      {"inflate, not deflate", InflatePdf, "plain", ""},
  };
  for (const Case& c : cases) {
    c.decode(c.in, 1 << 20, &out);
    if (std::string(c.name) == "inflate, cut stream") {
      // What inflated before the cut is kept: some of the a's, nothing past them.
      EXPECT_EQ(out.find_first_not_of('a'), std::string::npos) << c.name;
      continue;
    }
    EXPECT_EQ(out, c.out) << c.name;
  }
  // Every filter stops at the cap.
  DecodeAsciiHex("41414141", 3, &out);
  EXPECT_EQ(out, "AAA");
  DecodeRunLength("\x81" "x", 5, &out);
  EXPECT_EQ(out, "xxxxx");
  InflatePdf(testing::PdfWriter::Deflate(std::string(100000, 'z')), 70000, &out);
  EXPECT_EQ(out.size(), 70000u);
}

TEST(PdfFiltersTest, Lzw) {
  std::string out;
  // "ABABABA": A B, then the new codes 258 (AB) and 260 (ABA, the code being defined).
  DecodeLzw(PackCodes({256, 'A', 'B', 258, 260, 257}, {9, 9, 9, 9, 9, 9}), true, 100, &out);
  EXPECT_EQ(out, "ABABABA");
  // With early change the width grows one code sooner: 511 codes in, 10 bits follow.
  std::vector<int> codes = {256};
  std::vector<int> widths = {9};
  std::string expected;
  for (int i = 0; i < 254; ++i) {  // codes 258..511 are defined by these
    codes.push_back('a' + i % 26);
    widths.push_back(9);
    expected += static_cast<char>('a' + i % 26);
  }
  for (bool early : {true, false}) {
    std::vector<int> c = codes;
    std::vector<int> w = widths;
    c.push_back('Z');
    w.push_back(early ? 10 : 9);
    c.push_back('Y');
    w.push_back(10);
    c.push_back(257);
    w.push_back(10);
    DecodeLzw(PackCodes(c, w), early, 1000, &out);
    EXPECT_EQ(out, expected + "ZY") << early;
  }
  // A code beyond the table is damage: what came before stays.
  DecodeLzw(PackCodes({'A', 400}, {9, 9}), true, 100, &out);
  EXPECT_EQ(out, "A");
}

TEST(PdfFiltersTest, PredictorsAndChains) {
  std::string out;
  // PNG rows of three bytes: None, Sub, Up, Average, Paeth.
  const std::string png = "\x00\x01\x02\x03"
                          "\x01\x01\x01\x01"
                          "\x02\x01\x01\x01"
                          "\x03\x01\x01\x01"
                          "\x04\x01\x01\x01"s;
  const std::string deflated = testing::PdfWriter::Deflate(png);
  const PdfObject flate =
      Dictionary("<< /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 3 >> >>");
  ASSERT_EQ(DecodePdfStream(flate, deflated.data(), deflated.size(), 100, &out),
            PdfDecodeResult::kDecoded);
  EXPECT_EQ(out, "\x01\x02\x03\x01\x02\x03\x02\x03\x04\x02\x03\x04\x03\x04\x05"s);
  // TIFF differencing of two colours.
  std::string tiff = "\x10\x20\x01\x01\x02\x02"s;
  const PdfObject tiffParameters = Dictionary("<< /Predictor 2 /Colors 2 /Columns 3 >>");
  UndoPredictor(&tiffParameters, &tiff);
  EXPECT_EQ(tiff, "\x10\x20\x11\x21\x13\x23"s);
  // A chain applies the filters in order; image filters give no text.
  const std::string hexOfDeflate = [&] {
    std::string hex;
    for (unsigned char c : testing::PdfWriter::Deflate("chained")) {
      hex += "0123456789ABCDEF"[c >> 4];
      hex += "0123456789ABCDEF"[c & 15];
    }
    return hex + ">";
  }();
  EXPECT_EQ(DecodePdfStream(Dictionary("<< /Filter [/AHx /Fl] >>"), hexOfDeflate.data(),
                            hexOfDeflate.size(), 100, &out),
            PdfDecodeResult::kDecoded);
  EXPECT_EQ(out, "chained");
  EXPECT_EQ(DecodePdfStream(Dictionary("<< /Filter [/FlateDecode /DCTDecode] >>"), "x", 1, 100,
                            &out),
            PdfDecodeResult::kImage);
  EXPECT_EQ(DecodePdfStream(Dictionary("<< /Filter /Unheard >>"), "x", 1, 100, &out),
            PdfDecodeResult::kUnknown);
}

}  // namespace
}  // namespace quorbix
