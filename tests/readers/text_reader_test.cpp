#include "engine/readers/text_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/read_all_text.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

using namespace std::string_literals;
using testing::ReadAllText;
using testing::ScopedTempDir;

class TextReaderTest : public ::testing::Test {
 protected:
  // Writes bytes to a file and opens it; the OpenDocument result.
  HRESULT Open(const std::string& bytes) {
    const std::string path = dir_.File("doc.txt");
    EXPECT_TRUE(testing::WriteFileBytes(path, bytes));
    return reader_.OpenDocument(path.c_str(), 0, static_cast<uint32_t>(bytes.size()));
  }

  ScopedTempDir dir_;
  TextReader reader_{Env::Default()};
};

TEST_F(TextReaderTest, ReadsTextModeWithControlBytesAsSpaces) {
  struct Case {
    std::string file;
    std::string text;
  } cases[] = {
      {"\xFF"
       "abc",
       "\xFF"
       "abc"},  // not a mark: read from its first byte
      {"\xFF\xFF\xFE", "\xFF\xFF\xFE"},
      {"\xEF\xBB", "\xEF\xBB"},
      {"\xFE", "\xFE"},
      {"", ""},
      {"ab", "ab"},
      {"one\r\ntwo\r\n", "one two "},  // CR LF is one line feed, then a space
      {"a\rb\r", "a b "},              // a lone CR stays a character of its own
      {"a\r\r\nb", "a  b"},
      {"before\x1A"
       "after",
       "before"},
      {"\x1A"
       "after",
       ""},
      {"a\tb\x01"
       "c\x1F"
       "d"s +
           '\0' + "e\x7F\x80",
       "a b c d e\x7F\x80"},
  };
  for (const Case& c : cases) {
    for (int maxChars : {8192, 1, 2}) {
      ASSERT_EQ(Open(c.file), S_OK) << c.file;
      EXPECT_EQ(ReadAllText(&reader_, maxChars), c.text)
          << "file \"" << c.file << "\", " << maxChars;
      EXPECT_EQ(reader_.CloseDocument(), S_OK);
    }
  }
}

TEST_F(TextReaderTest, LineEndsAcrossTheStreamsOwnBuffering) {
  std::string file;
  std::string text;
  for (int i = 0; i < 5000; ++i) {
    file += "line " + std::to_string(i) + "\r\n";
    text += "line " + std::to_string(i) + " ";
  }
  for (int maxChars : {8192, 4093, 7}) {
    ASSERT_EQ(Open(file), S_OK);
    EXPECT_EQ(ReadAllText(&reader_, maxChars), text) << maxChars;
    EXPECT_EQ(reader_.CloseDocument(), S_OK);
  }
}

TEST_F(TextReaderTest, MissingFileAndClosedReader) {
  EXPECT_EQ(reader_.OpenDocument(dir_.File("missing.txt").c_str(), 0, 0), E_ENGINE_READ);
  char chunk[8];
  EXPECT_EQ(reader_.ReadText(chunk, sizeof(chunk)), 0);
  EXPECT_EQ(reader_.CloseDocument(), S_OK);

  ASSERT_EQ(Open("kept open"), S_OK);
  ASSERT_EQ(reader_.ReadText(chunk, 4), 4);
  EXPECT_EQ(reader_.CloseDocument(), S_OK);
  EXPECT_EQ(reader_.ReadText(chunk, sizeof(chunk)), 0);  // closed: nothing more
}

}  // namespace
}  // namespace quorbix
