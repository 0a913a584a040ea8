// The readers over documents that LibreOffice wrote from the project's own texts
// (tools/make_reader_fixtures.sh): every story's words are found, and no word of a field's
// instruction.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "engine/readers/rtf_reader.h"
#include "engine/readers/word_binary_reader.h"
#include "tests/support/read_all_text.h"

namespace quorbix {
namespace {

// The words of a reader's text, split where the scanner would split the ASCII ones.
std::set<std::string> WordsOf(ExtractedTextReader* reader, const std::string& name) {
  const std::string path = std::string(QUORBIX_READER_FIXTURES) + "/" + name;
  std::set<std::string> words;
  if (FAILED(reader->OpenDocument(path.c_str(), 0, 1 << 20))) return words;
  std::string text = testing::ReadAllText(reader, 1000);
  reader->CloseDocument();
  for (char& c : text) {
    if (c == '.' || c == ',' || c == ';' || c == ':' || c == '"') c = ' ';
  }
  std::istringstream in(text);
  for (std::string word; in >> word;) words.insert(word);
  return words;
}

TEST(OfficeFixtureTest, FindsTheWordsOfEveryStory) {
  struct Case {
    const char* file;
    std::set<std::string> present;
  } cases[] = {
      // Main text, footnote, header, footer, table cells, a text box, a link's shown text
      // and a page number field's result; accented words in Windows-1252.
      {"stories.doc",
       {"Bodyword", "caf\xE9", "na\xEFve", "\x9Cuvre", "s\x9Cur", "Footnoteword", "quokka",
        "Headerword", "zebra", "Footerword", "yak", "cellone", "celltwo", "Boxword", "walrus",
        "visible", "1", "Tail"}},
      {"stories.rtf",
       {"Bodyword", "caf\xE9", "na\xEFve", "\x9Cuvre", "s\x9Cur", "Footnoteword", "quokka",
        "Headerword", "zebra", "Footerword", "yak", "cellone", "celltwo", "Boxword", "walrus",
        "visible", "1", "Tail"}},
      {"latin.doc", {"\xE9" "crite", "No\xEBl", "d\xE9j\xE0", "\xE9l\xE9gante", "s\xFBre",
                     "Gr\xF6\xDF" "e", "\xDC" "bung", "Stra\xDF" "e", "\x93quoted\x94", "\x96"}},
      {"latin.rtf", {"\xE9" "crite", "No\xEBl", "d\xE9j\xE0", "\xE9l\xE9gante", "s\xFBre",
                     "Gr\xF6\xDF" "e", "\xDC" "bung", "Stra\xDF" "e", "\x93quoted\x94", "\x96"}},
  };
  for (const Case& c : cases) {
    WordBinaryReader doc(Env::Default(), nullptr);
    RtfReader rtf(Env::Default());
    const std::string name = c.file;
    ExtractedTextReader* reader =
        name.substr(name.size() - 4) == ".rtf" ? static_cast<ExtractedTextReader*>(&rtf) : &doc;
    const std::set<std::string> words = WordsOf(reader, name);
    for (const std::string& word : c.present) {
      EXPECT_EQ(words.count(word), 1u) << c.file << ": " << word;
    }
    // The link's target is its field's instruction, not text.
    EXPECT_EQ(words.count("HYPERLINK"), 0u) << c.file;
    for (const std::string& word : words) {
      EXPECT_EQ(word.find("example"), std::string::npos) << c.file << ": " << word;
    }
  }
}

}  // namespace
}  // namespace quorbix
