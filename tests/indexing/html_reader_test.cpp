#include "engine/indexing/html_reader.h"

#include <gtest/gtest.h>

#include <string>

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
    ASSERT_EQ(reader_.OpenDocument(path.c_str(), 0, sizeLow), 0);
  }

  ScopedTempDir dir_;
  HtmlReader reader_;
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
  EXPECT_EQ(reader_.CloseDocument(), 0);

  EXPECT_EQ(reader_.OpenDocument(dir_.File("missing.htm").c_str(), 0, 10), 1);
  char chunk[8];
  EXPECT_EQ(reader_.ReadText(chunk, sizeof(chunk)), 0);  // nothing left of "xy"
}

}  // namespace
}  // namespace quorbix
