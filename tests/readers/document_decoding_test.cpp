// What the text and HTML readers hand the scanner for documents in each encoding: the
// byte-order marks, UTF-8 without one, Windows-1252, bytes that are almost UTF-8, UTF-16
// that is cut or broken, HTML declarations, and characters outside the code page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/ansi_code_page.h"
#include "engine/readers/html_reader.h"
#include "engine/readers/text_decoder.h"
#include "engine/readers/text_reader.h"
#include "tests/support/read_all_text.h"
#include "tests/support/test_env.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quorbix {
namespace {

using namespace std::string_literals;
using testing::ReadAllText;
using testing::ScopedTempDir;

// The ANSI form of UTF-16 units: what a word typed with those characters becomes.
std::string Typed(const std::u16string& units) {
  std::string out(units.size() * kMaxAnsiBytesPerUnit, '\0');
  out.resize(UnicodeToAnsi(reinterpret_cast<const uint16_t*>(units.data()), units.size(), &out[0],
                           out.size()));
  return out;
}

std::string Utf16LE(const std::u16string& units) {
  std::string bytes;
  for (char16_t u : units) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

std::string Utf16BE(const std::u16string& units) {
  std::string bytes;
  for (char16_t u : units) {
    bytes += static_cast<char>(u >> 8);
    bytes += static_cast<char>(u & 0xFF);
  }
  return bytes;
}

struct Case {
  const char* what;
  std::string file;
  std::string text;  // as the scanner receives it
};

class DocumentDecodingTest : public ::testing::Test {
 protected:
  // The reader's whole text of a file holding bytes, read in requests of every size.
  void ExpectText(DocumentReader* reader, const Case& c) {
    const std::string path = dir_.File("doc");
    ASSERT_TRUE(testing::WriteFileBytes(path, c.file));
    for (int maxChars : {8192, 1, 3}) {
      ASSERT_EQ(reader->OpenDocument(path.c_str(), 0, static_cast<uint32_t>(c.file.size())), S_OK)
          << c.what;
      EXPECT_EQ(ReadAllText(reader, maxChars), c.text) << c.what << ", requests of " << maxChars;
      reader->CloseDocument();
    }
  }

  ScopedTempDir dir_;
};

// "für" and its neighbours in every form the readers take, and what both readers give.
const std::vector<Case>& CasesForBothReaders() {
  static const std::vector<Case> cases = {
      {"UTF-8 mark", "\xEF\xBB\xBF" "f\xC3\xBCr it\xE2\x80\x99s", "f\xFCr it\x92s"},
      {"UTF-16 LE mark", "\xFF\xFE" + Utf16LE(u"f\u00FCr it\u2019s"), "f\xFCr it\x92s"},
      {"UTF-16 BE mark", "\xFE\xFF" + Utf16BE(u"f\u00FCr it\u2019s"), "f\xFCr it\x92s"},
      {"mark and nothing else", "\xEF\xBB\xBF", ""},
      {"UTF-8 without a mark", "f\xC3\xBCr d\xC3\xA9j\xC3\xA0 \xE2\x80\x9Ckernel\xE2\x80\x9D\xE2\x80\x94",
       "f\xFCr d\xE9j\xE0 \x93kernel\x94\x97"},
      {"UTF-8 keeps text mode's line ends and end of text", "f\xC3\xBCr\r\nx\x1A" "after",
       "f\xFCr x"},
      {"Windows-1252", "f\xFCr \x93kernel\x94 S\xE3o", "f\xFCr \x93kernel\x94 S\xE3o"},
      {"ASCII only", "plain words", "plain words"},
      {"valid UTF-8 but one byte near the end", "f\xC3\xBCr d\xC3\xA9j\xC3\xA0 caf\xE9!",
       "f\xC3\xBCr d\xC3\xA9j\xC3\xA0 caf\xE9!"},
      {"multi-byte sequence cut off by the end", "f\xC3\xBCr \xE2\x80", "f\xC3\xBCr \xE2\x80"},
      {"overlong slash", "f\xC3\xBCr \xC0\xAF", "f\xC3\xBCr \xC0\xAF"},
      {"overlong in three bytes", "f\xC3\xBCr \xE0\x80\xAF", "f\xC3\xBCr \xE0\x80\xAF"},
      {"overlong in four bytes", "f\xC3\xBCr \xF0\x80\x80\xAF", "f\xC3\xBCr \xF0\x80\x80\xAF"},
      {"surrogate in UTF-8", "f\xC3\xBCr \xED\xA0\x80", "f\xC3\xBCr \xED\xA0\x80"},
      {"beyond U+10FFFF", "f\xC3\xBCr \xF4\x90\x80\x80", "f\xC3\xBCr \xF4\x90\x80\x80"},
      {"UTF-16 of odd length", "\xFF\xFE" + Utf16LE(u"ab") + "c", "ab?"},
      {"UTF-16 unpaired surrogates", "\xFF\xFE" + Utf16LE(u"a\xD800" u"b\xDC00" u"c"), "a?b?c"},
      // Read in text mode, 1A 01 would end the text and 0D 0A would lose its 0D.
      {"UTF-16 bytes that text mode takes", "\xFF\xFE" + Utf16LE(u"\u011A\u0A0D\r\nz\u001A!"),
       "E?  z !"},
      {"characters outside the code page, as a typed word becomes them",
       "\xC5\x81\xC3\xB3" "d\xC5\xBA \xD0\xBF\xD1\x80 \xEF\xBC\xA1 \xF0\x9F\x98\x80x \xE2\x81\x84",
       Typed(u"\u0141\u00F3d\u017A \u043F\u0440 \uFF21 \U0001F600x \u2044")},
  };
  return cases;
}

TEST_F(DocumentDecodingTest, TextReaderReadsEachEncoding) {
  TextReader reader(Env::Default());
  for (const Case& c : CasesForBothReaders()) ExpectText(&reader, c);
}

TEST_F(DocumentDecodingTest, HtmlReaderReadsEachEncoding) {
  HtmlReader reader(Env::Default());
  for (const Case& c : CasesForBothReaders()) ExpectText(&reader, c);
}

TEST_F(DocumentDecodingTest, OutsideTheCodePageIsTheBestFitOfATypedWord) {
  // What a user who types these characters searches for.
  EXPECT_EQ(Typed(u"\u0141\u00F3d\u017A"), "L\xF3" "dz");
  EXPECT_EQ(Typed(u"\u2212\uFF21\u2264"), "-A=");
  EXPECT_EQ(Typed(u"\u043F\uFFFD\u0080"), "???");
  EXPECT_EQ(Typed(u"\u0081\u20AC\u0153"), "\x81\x80\x9C");
}

TEST_F(DocumentDecodingTest, HtmlDeclarationsNameTheEncoding) {
  const std::string kib(1100, ' ');
  const Case cases[] = {
      {"meta charset UTF-8 over Windows-1252 bytes", "<meta charset=\"utf-8\">f\xFCr",
       " f?r"},
      {"meta charset Windows-1252 over UTF-8 bytes", "<META CHARSET=windows-1252>f\xC3\xBCr",
       " f\xC3\xBCr"},
      {"http-equiv over UTF-8 bytes",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">f\xC3\xBCr",
       " f\xC3\xBCr"},
      {"content without http-equiv does not count",
       "<meta name=x content=\"text/html; charset=ISO-8859-1\">f\xC3\xBCr", " f\xFCr"},
      {"XML declaration", "<?xml version=\"1.0\" encoding='UTF-8'?><p>f\xFCr", "  f?r"},
      {"UTF-16 declared in single bytes reads as UTF-8", "<meta charset=utf-16>f\xFCr", " f?r"},
      {"another charset leaves it to the bytes", "<meta charset=koi8-r>f\xC3\xBCr", " f\xFCr"},
      {"a declaration in a comment does not count",
       "<!-- <meta charset=windows-1252> --><p>f\xC3\xBCr", "  f\xFCr"},
      {"a declaration after the first bytes does not count",
       kib + "<meta charset=windows-1252>f\xC3\xBCr", kib + " f\xFCr"},
      {"the mark over the declaration",
       "\xEF\xBB\xBF<meta charset=windows-1252>f\xC3\xBCr", " f\xFCr"},
      {"UTF-16 without a mark, declared in it",
       Utf16LE(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><p>f\u00FCr"), "  f\xFCr"},
      {"UTF-16 BE without a mark, declared in it",
       Utf16BE(u"<meta charset=\"utf-16\"><p>f\u00FCr"), "  f\xFCr"},
      {"entities decode as ever in a UTF-8 page", "caf&eacute; f\xC3\xBCr &#233;",
       "caf\xE9 f\xFCr  "},
      // Fullwidth < > and ; fit ASCII ones, which must not open tags or end references.
      {"no tag or reference from beyond ASCII",
       "x\xEF\xBC\x9Cy\xEF\xBC\x9Ez &amp\xEF\xBC\x9B \xEF\xBC\x81--\xEF\xBC\x9E",
       "x y z &amp   -- "},
  };
  HtmlReader reader(Env::Default());
  for (const Case& c : cases) ExpectText(&reader, c);

  // The same fullwidth characters in a text file are their best fit.
  TextReader text(Env::Default());
  ExpectText(&text, {"fullwidth in a text file", "x\xEF\xBC\x9Cy\xEF\xBC\x9E", "x<y>"});
}

// The rules on their own, where the readers' text would not show the difference.
TEST(TextDecoderTest, ValidityAndChoice) {
  EXPECT_FALSE(TextDecoder::IsMultiByteUtf8("plain", 5));  // nothing multi-byte
  EXPECT_TRUE(TextDecoder::IsMultiByteUtf8("\xC3\xBC", 2));
  EXPECT_TRUE(TextDecoder::IsMultiByteUtf8("\xF4\x8F\xBF\xBF", 4));  // U+10FFFF
  EXPECT_TRUE(TextDecoder::IsMultiByteUtf8("\xED\x9F\xBF", 3));      // U+D7FF
  for (const std::string& bad : {"\xC1\xBF"s, "\xC3"s, "\xC3\x28"s, "\xBC"s, "\xF8\x88\x80\x80\x80"s,
                                 "\xEF\xBF"s, "\xC3\xBC\xFF"s}) {
    EXPECT_FALSE(TextDecoder::IsMultiByteUtf8(bad.data(), bad.size())) << bad;
  }
  EXPECT_TRUE(TextDecoder::MayBeUtf16("\xFF\xFE", 2, false));
  EXPECT_FALSE(TextDecoder::MayBeUtf16("<\0h\0"s.data(), 4, false));  // text has no shape rule
  EXPECT_TRUE(TextDecoder::MayBeUtf16("<\0h\0"s.data(), 4, true));
  EXPECT_EQ(TextDecoder::ForText("\xFF\xFE", 2).markLength, 2u);
}

#ifdef _WIN32
// The portable conversion is Windows' own for every UTF-16 unit, and UnicodeToAnsi is
// what the system gives for its ANSI code page.
TEST(AnsiCodePageTest, Windows1252IsWhatWindowsGives) {
  for (unsigned u = 0; u < 0x10000; ++u) {
    const wchar_t unit = static_cast<wchar_t>(u);
    char byte = 0;
    ASSERT_EQ(WideCharToMultiByte(1252, 0, &unit, 1, &byte, 1, nullptr, nullptr), 1);
    ASSERT_EQ(Windows1252FromUnit(static_cast<uint16_t>(u)), byte) << std::hex << u;
  }
  const std::u16string text = u"\u0141\u00F3d\u017A \U0001F600 \xD800 f\u00FCr \u2019";
  std::string system(text.size() * 2, '\0');
  system.resize(static_cast<size_t>(
      WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text.data()),
                          static_cast<int>(text.size()), &system[0],
                          static_cast<int>(system.size()), nullptr, nullptr)));
  EXPECT_EQ(Typed(text), system);
}
#endif

}  // namespace
}  // namespace quorbix
