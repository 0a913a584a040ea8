#include "engine/readers/pdf_filters.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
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

// Data deflated by zlib with window bits (15 a zlib stream, -15 raw, 9 a small window).
std::string Deflated(const std::string& data, int windowBits) {
  z_stream stream;
  memset(&stream, 0, sizeof(stream));
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Inflation as zlib itself does it, in small pieces: the data as a zlib stream, checksum
// and all, and as raw deflate when that gives nothing.
std::string ZlibInflated(const std::string& in, size_t cap) {
  for (int windowBits : {15, -15}) {
    std::string out;
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    EXPECT_EQ(inflateInit2(&stream, windowBits), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    unsigned char piece[1000];
    int status = Z_OK;
    while (status == Z_OK && out.size() < cap) {
      stream.next_out = piece;
      stream.avail_out = sizeof(piece);
      status = inflate(&stream, Z_NO_FLUSH);
      const size_t got = sizeof(piece) - stream.avail_out;
      out.append(reinterpret_cast<char*>(piece), std::min(got, cap - out.size()));
      if (status == Z_BUF_ERROR && got > 0) status = Z_OK;
    }
    inflateEnd(&stream);
    if (!out.empty()) return out;
  }
  return "";
}

TEST(PdfFiltersTest, InflateGivesWhatZlibGives) {
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "BT /F1 10 Tf (line " + std::to_string(i * 7919 % 1000) + ") Tj ET\n";
  const std::string zlib = Deflated(text, 15);
  std::string badChecksum = zlib;
  badChecksum.back() ^= 0x55;
  std::string dictionaryFlag = zlib;
  dictionaryFlag[1] = static_cast<char>(dictionaryFlag[1] | 0x20);
  std::string wideWindow = zlib;  // a window larger than zlib's largest
  wideWindow[0] = static_cast<char>(0x88);
  wideWindow[1] = static_cast<char>(31 - (0x88 * 256) % 31);
  std::string damagedMiddle = zlib;
  for (size_t i = zlib.size() / 2; i < zlib.size() / 2 + 8; ++i) damagedMiddle[i] = '\xFF';
  struct Case {
    const char* name;
    std::string in;
  } cases[] = {
      {"zlib stream", zlib},
      {"raw deflate", Deflated(text, -15)},
      {"small window", Deflated(text, 9)},
      {"checksum wrong", badChecksum},
      {"checksum missing", zlib.substr(0, zlib.size() - 4)},
      {"cut in the middle", zlib.substr(0, zlib.size() / 3)},
      {"damaged in the middle", damagedMiddle},
      {"bytes after the end", zlib + "endstream junk"},
      {"preset dictionary flag", dictionaryFlag},
      {"window too wide", wideWindow},
      {"header alone", zlib.substr(0, 2)},
      {"one byte", zlib.substr(0, 1)},
      {"empty", ""},
      {"not deflate", "plain text, not deflated"},
      {"tiny", Deflated("x", 15)},
  };
  for (const Case& c : cases) {
    for (size_t cap : {size_t{1} << 20, size_t{70000}, size_t{16384}, size_t{1000}, size_t{1}}) {
      std::string out = "left over";
      InflatePdf(c.in, cap, &out);
      EXPECT_EQ(out, ZlibInflated(c.in, cap)) << c.name << ", cap " << cap;
    }
  }
  // The cases above hold what they say: whole text where the data is whole, a part of it
  // where it is cut.
  std::string out;
  InflatePdf(zlib, 1 << 20, &out);
  EXPECT_EQ(out, text);
  InflatePdf(zlib.substr(0, zlib.size() / 3), 1 << 20, &out);
  EXPECT_GT(out.size(), 0u);
  EXPECT_LT(out.size(), text.size());
  EXPECT_EQ(text.compare(0, out.size(), out), 0);
}

// A hexadecimal string's bytes read one digit at a time, as the syntax defines them, and
// the position after its closing bracket (or the end).
std::string HexStringByDigits(const std::string& in, size_t* end) {
  std::string out;
  int high = -1;
  size_t i = 1;  // past <
  for (; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '>') {
      ++i;
      break;
    }
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') value = (c | 0x20) - 'a' + 10;
    if (value < 0) continue;
    if (high < 0) {
      high = value;
    } else {
      out += static_cast<char>(high * 16 + value);
      high = -1;
    }
  }
  if (high >= 0) out += static_cast<char>(high * 16);
  *end = i;
  return out;
}

TEST(PdfFiltersTest, HexStringsReadAsDigitByDigit) {
  for (const char* in : {"<48656C6C6F>", "<48656c6C6f> Tj", "<>", "<414>", "<41 42\n43\t44>",
                         "<4142 4>", "<41x42>", "<4G41>", "<48656C", "<4", "<",
                         "<0123456789abcdefABCDEF>", "<FF00ff>rest", "<41>>", "<4 1 4 2>"}) {
    const std::string text = in;
    PdfLexer lexer(text.data(), text.size());
    size_t end = 0;
    const std::string expected = HexStringByDigits(text, &end);
    ASSERT_EQ(lexer.Next(), PdfLexer::Token::kString) << in;
    EXPECT_EQ(lexer.Text(), expected) << in;
    EXPECT_EQ(lexer.Position(), end) << in;
  }
}

// A number read as the syntax spells it, each digit after the point worth a tenth of the
// one before by dividing again, and the position after it.
double NumberByDivision(const std::string& in, size_t* end, bool* integer) {
  double value = 0;
  double scale = 0;
  bool negative = false;
  bool digits = false;
  size_t i = 0;
  while (i < in.size() && (in[i] == '+' || in[i] == '-')) negative = in[i++] == '-';
  for (; i < in.size(); ++i) {
    const char c = in[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        value += (c - '0') * scale;
        scale /= 10;
      }
    } else if (c == '.' && scale == 0) {
      scale = 0.1;
    } else {
      break;
    }
  }
  *end = i > 0 ? i : 1;
  *integer = scale == 0;
  return digits ? (negative ? -value : value) : 0;
}

TEST(PdfFiltersTest, NumbersReadAsDividingDigitByDigit) {
  const std::string longFraction = "3.14159265358979323846264338327950288419716939937510";
  // So many places that the place of the next digit comes to nothing, and digits and a
  // point count again as if before one.
  const std::string vanishing = "0." + std::string(400, '0') + "17.5";
  for (const std::string& in :
       {std::string("0"), std::string("42"), std::string("-17.25"), std::string(".5"),
        std::string("+.75 Td"), std::string("1.2.3"), std::string("--5"), std::string("-"),
        std::string("9007199254740993"), std::string("0.1000000000000000055511151231257827"),
        std::string("123456.789012345678901234567"), longFraction, vanishing,
        std::string("0.30000000000000004"), std::string("776.789 Td"),
        // Small numbers, whose value is the places of their digits alone.
        std::string("0.0000001"), std::string("-0.00000987654321"),
        std::string("0.000000000012345"), std::string(".00000000000000000000009")}) {
    PdfLexer lexer(in.data(), in.size());
    size_t end = 0;
    bool integer = false;
    const double expected = NumberByDivision(in, &end, &integer);
    ASSERT_EQ(lexer.Next(), PdfLexer::Token::kNumber) << in;
    EXPECT_EQ(lexer.Number(), expected) << in;  // the same double, not one near it
    EXPECT_EQ(lexer.NumberIsInteger(), integer) << in;
    EXPECT_EQ(lexer.Position(), end) << in;
  }
}

TEST(PdfFiltersTest, TextReadInPlaceOrDecoded) {
  struct Case {
    std::string in;
    PdfLexer::Token token;
    std::string text;
    bool inPlace;  // whether the text is the span's own bytes
  } cases[] = {
      {"(plain text) Tj", PdfLexer::Token::kString, "plain text", true},
      {"()", PdfLexer::Token::kString, "", true},
      {"(a(b)c)", PdfLexer::Token::kString, "a(b)c", false},
      {"(tab\\tand \\(x\\) \\101)", PdfLexer::Token::kString, "tab\tand (x) A", false},
      {"(line\r\nend)", PdfLexer::Token::kString, "line\nend", false},
      {"(cut off", PdfLexer::Token::kString, "cut off", false},
      {"/F1 10 Tf", PdfLexer::Token::kName, "F1", true},
      {"/A#42C", PdfLexer::Token::kName, "ABC", false},
      {"/#41", PdfLexer::Token::kName, "A", false},
      {"/", PdfLexer::Token::kName, "", true},
      {"Tj(", PdfLexer::Token::kKeyword, "Tj", true},
      {"<4142>", PdfLexer::Token::kString, "AB", false},
  };
  for (const Case& c : cases) {
    PdfLexer lexer(c.in.data(), c.in.size());
    ASSERT_EQ(lexer.Next(), c.token) << c.in;
    EXPECT_EQ(lexer.InPlace(), c.inPlace) << c.in;
    EXPECT_EQ(std::string(lexer.View()), c.text) << c.in;
    EXPECT_EQ(lexer.Text(), c.text) << c.in;
    EXPECT_EQ(std::string(lexer.View()), c.text) << c.in;  // still, once copied
  }
  // Values read as objects take their text whether it was in place or decoded, and the
  // text of a token read before does not leak into the next.
  const std::string dictionary = "<< /Key (value) /Other#20Key (v\141lue) /Empty () >> rest";
  PdfLexer lexer(dictionary.data(), dictionary.size());
  PdfObject object;
  ASSERT_TRUE(lexer.ReadObject(&object));
  ASSERT_NE(object.Get("Key"), nullptr);
  EXPECT_EQ(object.Get("Key")->bytes, "value");
  ASSERT_NE(object.Get("Other Key"), nullptr);
  EXPECT_EQ(object.Get("Other Key")->bytes, "value");
  ASSERT_NE(object.Get("Empty"), nullptr);
  EXPECT_EQ(object.Get("Empty")->bytes, "");
  ASSERT_EQ(lexer.Next(), PdfLexer::Token::kKeyword);
  EXPECT_EQ(lexer.Text(), "rest");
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
