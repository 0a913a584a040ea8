#include "engine/readers/html_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/platform/ansi_code_page.h"
#include "tests/support/read_all_text.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

using namespace std::string_literals;
using testing::ReadAllText;
using testing::ScopedTempDir;

class HtmlReaderTest : public ::testing::Test {
 protected:
  // Writes bytes to a page and opens it with the size that a directory scan would find.
  void OpenPage(const std::string& bytes) { OpenPage(bytes, static_cast<uint32_t>(bytes.size())); }
  void OpenPage(const std::string& bytes, uint32_t sizeLow) {
    const std::string path = dir_.File("page.htm");
    ASSERT_TRUE(testing::WriteFileBytes(path, bytes));
    ASSERT_EQ(reader_.OpenDocument(path.c_str(), 0, sizeLow), S_OK);
  }

  ScopedTempDir dir_;
  HtmlReader reader_{Env::Default()};
};

TEST_F(HtmlReaderTest, FiltersTagsCommentsAndReferences) {
  const std::string nineteen(19, 'n');
  struct Case {
    std::string page;
    std::string text;
  } cases[] = {
      {"caf&eacute;", "caf\xE9"},
      {"&amp;|&nbsp;|&#233;|&;|&EACUTE;|&lt;", " | | | | | "},
      {"&ETH;&szlig;&ntilde;", "\xD0\xDF\xF1"},
      {"&cent;&yen;&THORN;&aring;&Yuml;&yuml;", "\xA2\xA5\xDE\xE5\x9F\xFF"},
      {"&brvbar;&OElig;&oelig;", "|Oo"},
      {"AT&T rules", "AT&T rules"},
      {"&" + nineteen + ";x", " x"},                     // the semicolon 20 bytes on is in reach
      {"&" + nineteen + "n;x", "&" + nineteen + "n;x"},  // 21 bytes on it is not
      {"&eacute", "&eacute"},
      {"x&", "x&"},
      {"a<b>c</b>d", "a c d"},
      {"x<!-- a > b -->y", "x y"},
      {"a<!-->b", "a b"},
      {"a<!--->b", "a b"},
      {"a<!- x>b", "a b"},  // not a comment: the first ">" ends it
      {"<p title='&eacute;'>x</p>", " x "},
      {"a<p>b>c", "a b>c"},
      {"a<b", "a "},
      {"a<!-- b > c", "a "},
      {"a\x1A<b>c", "a"},
      {"a\r\nb\rc\td\x01"
       "e"s +
           '\0' + "f",
       "a b c d e f"},
      {"", ""},
  };
  for (const Case& c : cases) {
    for (int maxChars : {8192, 1, 2}) {
      OpenPage(c.page);
      EXPECT_EQ(ReadAllText(&reader_, maxChars), c.text)
          << "page \"" << c.page << "\", " << maxChars;
    }
  }
}

TEST_F(HtmlReaderTest, TagOpenedByTheLastCharacterOfARequestIsStillSkipped) {
  OpenPage("ab<i>cd<!-- e -->f");
  char chunk[3];
  ASSERT_EQ(reader_.ReadText(chunk, 3), 3);
  EXPECT_EQ(std::string(chunk, 3), "ab ");
  EXPECT_EQ(ReadAllText(&reader_, 3), "cd f");
}

TEST_F(HtmlReaderTest, ReadsOnlyTheSizeFoundByTheScanAndReusesItsBuffer) {
  OpenPage("0123456789 <b", 5);  // grown since the scan
  EXPECT_EQ(ReadAllText(&reader_, 8192), "01234");
  OpenPage("long page <b", 200);  // shrunk since the scan; ends inside a tag
  EXPECT_EQ(ReadAllText(&reader_, 8192), "long page  ");
  OpenPage("xy");  // the smaller page starts outside any tag and shows nothing of the last
  EXPECT_EQ(ReadAllText(&reader_, 8192), "xy");
  EXPECT_EQ(reader_.CloseDocument(), S_OK);

  EXPECT_EQ(reader_.OpenDocument(dir_.File("missing.htm").c_str(), 0, 10), E_ENGINE_READ);
  char chunk[8];
  EXPECT_EQ(reader_.ReadText(chunk, sizeof(chunk)), 0);  // nothing left of "xy"
}

// The filter one byte at a time, as first written: the reference for the reader's own.
std::string FilterByteByByte(const std::string& content) {
  static const char* const kNames[] = {
      "cent",   "pound",  "yen",    "brvbar", "sect",   "ETH",    "eth",    "THORN",  "thorn",
      "AElig",  "aelig",  "OElig",  "oelig",  "Oslash", "oslash", "Ccedil", "ccedil", "szlig",
      "Ntilde", "ntilde", "Aacute", "Agrave", "Acirc",  "Auml",   "Atilde", "Aring",  "aacute",
      "agrave", "acirc",  "auml",   "atilde", "aring",  "Eacute", "Egrave", "Ecirc",  "Euml",
      "eacute", "egrave", "ecirc",  "euml",   "Iacute", "Igrave", "Icirc",  "Iuml",   "iacute",
      "igrave", "icirc",  "iuml",   "Oacute", "Ograve", "Ocirc",  "Ouml",   "Otilde", "oacute",
      "ograve", "ocirc",  "ouml",   "otilde", "Uacute", "Ugrave", "Ucirc",  "Uuml",   "uacute",
      "ugrave", "ucirc",  "uuml",   "Yacute", "Yuml",   "yacute", "yuml"};
  static const unsigned char kCodes[] = {
      0xA2, 0xA3, 0xA5, 0x7C, 0xA7, 0xD0, 0xF0, 0xDE, 0xFE, 0xC6, 0xE6, 0x4F, 0x6F, 0xD8,
      0xF8, 0xC7, 0xE7, 0xDF, 0xD1, 0xF1, 0xC1, 0xC0, 0xC2, 0xC4, 0xC3, 0xC5, 0xE1, 0xE0,
      0xE2, 0xE4, 0xE3, 0xE5, 0xC9, 0xC8, 0xCA, 0xCB, 0xE9, 0xE8, 0xEA, 0xEB, 0xCD, 0xCC,
      0xCE, 0xCF, 0xED, 0xEC, 0xEE, 0xEF, 0xD3, 0xD2, 0xD4, 0xD6, 0xD5, 0xF3, 0xF2, 0xF4,
      0xF6, 0xF5, 0xDA, 0xD9, 0xDB, 0xDC, 0xFA, 0xF9, 0xFB, 0xFC, 0xDD, 0x9F, 0xFD, 0xFF};
  std::string text;
  bool inTag = false;
  bool inComment = false;
  for (size_t i = 0; i < content.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(content[i]);
    if (inTag) {
      if (c == '>' && !inComment) inTag = false;
      if (c == '>' && inComment && i >= 2 && content.compare(i - 2, 2, "--") == 0) {
        inTag = inComment = false;
      }
    } else if (c == '<') {
      inTag = true;
      inComment = content.compare(i + 1, 3, "!--") == 0;
      text += ' ';
    } else if (c < 0x20) {
      text += ' ';
    } else if (c == '&') {
      const size_t semicolon = content.find(';', i + 1);
      if (semicolon == std::string::npos || semicolon > i + 20) {
        text += '&';
        continue;
      }
      const std::string name = content.substr(i + 1, semicolon - i - 1);
      char code = ' ';
      for (size_t e = 0; e < sizeof(kCodes); ++e) {
        if (name == kNames[e]) {
          code = static_cast<char>(kCodes[e]);
          break;
        }
      }
      text += code;
      i = semicolon;
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

// Generated pages read in requests of every size give what the byte-by-byte filter gives.
TEST_F(HtmlReaderTest, FiltersAsTheByteByByteFilterDoes) {
  const char* const pieces[] = {"<",      ">",    "<!--",     "-->",   "--",     "-",
                                "&",      ";",    "&eacute;", "&amp;", "&yuml;", "\r\n",
                                "\t",     "\x01", "\x1F",     " ",     "word",   "\xE9t\xE9",
                                "&#233;", "<p>",  "</b>",     "x"};
  std::mt19937 random(7);
  for (int page = 0; page < 150; ++page) {
    std::string content;
    const int count = std::uniform_int_distribution<int>(0, 120)(random);
    for (int n = 0; n < count; ++n) {
      const size_t pick = std::uniform_int_distribution<size_t>(0, 21)(random);
      if (pick == 21) {
        content += std::string(std::uniform_int_distribution<size_t>(1, 40)(random), 'r');
      } else {
        content += pieces[pick];
      }
    }
    // The page is read in text mode, where CR LF reads as LF.
    std::string read = content;
    for (size_t at; (at = read.find("\r\n")) != std::string::npos;) read.erase(at, 1);
    const std::string expected = FilterByteByByte(read);
    for (int maxChars : {1, 3, 16, 17, 8192}) {
      OpenPage(content);
      const std::string text = ReadAllText(&reader_, maxChars);
      EXPECT_EQ(text, expected) << "page \"" << content << "\", requests of " << maxChars;
    }
  }
}

// Under UTF-8 a referenced character takes two or three bytes, which requests of one or two
// characters hand out in pieces.
TEST_F(HtmlReaderTest, UnderUtf8ReferencesAreSpeltInUtf8) {
#ifndef _WIN32
  ASSERT_EQ(setenv("QUORBIX_ANSI_CODE_PAGE", "65001", 1), 0);
#endif
  if (AnsiCodePage() != kUtf8CodePage) GTEST_SKIP() << "the ANSI code page is not UTF-8";
  for (int maxChars : {8192, 1, 2}) {
    OpenPage("caf&eacute; &Yuml;&aring;<b>&szlig;</b>");
    EXPECT_EQ(ReadAllText(&reader_, maxChars), "caf\xC3\xA9 \xC5\xB8\xC3\xA5 \xC3\x9F ") << maxChars;
  }
#ifndef _WIN32
  unsetenv("QUORBIX_ANSI_CODE_PAGE");
#endif
}

}  // namespace
}  // namespace quorbix
