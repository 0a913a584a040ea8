#include "engine/readers/word_binary_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/readers/compound_file_builder.h"
#include "tests/readers/extracted_text.h"
#include "tests/readers/word_document_builder.h"

namespace quorbix {
namespace {

using testing::WordDocumentLayout;
using testing::WordPiece;

WordDocumentLayout Pieces(std::vector<WordPiece> pieces) {
  WordDocumentLayout layout;
  layout.pieces = std::move(pieces);
  return layout;
}

// The text of a document written from layout, or how it was not read.
std::u16string TextOf(const std::string& bytes, size_t maxUnits = 1 << 20) {
  CompoundFile file;
  if (!file.Open(bytes.data(), bytes.size())) return u"<no compound file>";
  UnicodeText text(maxUnits);
  switch (WordBinaryText::Extract(file, &text)) {
    case Extraction::kTaken:
      return testing::UnitsOf(text);
    case Extraction::kRefused:
      return u"<refused>";
    case Extraction::kElsewhere:
      return u"<for Word>";
  }
  return u"";
}
std::u16string TextOf(const WordDocumentLayout& layout) { return TextOf(testing::BuildWordFile(layout)); }

TEST(WordBinaryTextTest, TakesThePiecesInOrder) {
  struct Case {
    const char* what;
    WordDocumentLayout layout;
    std::u16string text;
  } cases[] = {
      {"16-bit", Pieces({{u"Hello w\u00F6rld \u0142\r", false}}), u"Hello w\u00F6rld \u0142\r"},
      // 8-bit pieces: the bytes 0x82-0x9F that the format remaps, the others as they are.
      {"8-bit", Pieces({{u"caf\u00E9 \x93q\x94 \x80\x8E\x9F\r", true}}),
       u"caf\u00E9 \u201Cq\u201D \u0080\u008E\u0178\r"},
      {"a word across pieces stays whole",
       Pieces({{u"Wo", true}, {u"rd\u00E9", false}, {u" end", true}}), u"Word\u00E9 end"},
      {"0Table", [] {
         WordDocumentLayout s = Pieces({{u"zero table", true}});
         s.inTable1 = false;
         return s;
       }(), u"zero table"},
      {"property modifiers first", [] {
         WordDocumentLayout s = Pieces({{u"after prc", false}});
         s.withPrc = true;
         return s;
       }(), u"after prc"},
      // Every story is text: main, footnotes, headers and the others after them; pieces
      // beyond the stories' end are not.
      {"stories", [] {
         WordDocumentLayout s = Pieces({{u"main\r", true}, {u"note\r", false}, {u"head\r", true},
                                      {u"unused", true}});
         s.storyLengths[0] = 5;
         s.storyLengths[1] = 5;
         s.storyLengths[2] = 3;
         s.storyLengths[6] = 2;
         return s;
       }(), u"main\rnote\rhead\r"},
      // Field instructions are left out, results kept, nested fields too.
      {"fields",
       Pieces({{u"a \x13 HYPERLINK \"x\" \x14shown\x15 b \x13 PAGE \x15" u"c "
                u"\x13 IF \x13 DATE \x14" u"1\x15 = 1 \x14yes\x15 d\x13\x13",
                false}}),
       u"a shown b c yes d"},
      {"an end without a beginning", Pieces({{u"x\x15y\x14z", false}}), u"xyz"},
      {"optional and non-breaking hyphens",
       Pieces({{u"hy\x1Fphen non\x1E" u"breaking\x07" u"cell", true}}),
       u"hyphen non\u2011breaking\x07" u"cell"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextOf(c.layout), c.text) << c.what;
  }
}

TEST(WordBinaryTextTest, FieldsNestedBeyondTheBoundAreInstructions) {
  std::u16string text = u"before ";
  for (int i = 0; i < 200; ++i) text += u"\x13 A \x14";
  text += u"deep";
  for (int i = 0; i < 200; ++i) text += u"\x15";
  text += u" after";
  EXPECT_EQ(TextOf(Pieces({{text, false}})), u"before  after");
}

TEST(WordBinaryTextTest, LeavesToWordOrRefusesWhatItCannotRead) {
  WordDocumentLayout encrypted = Pieces({{u"secret", true}});
  encrypted.encrypted = true;
  EXPECT_EQ(TextOf(encrypted), u"<for Word>");
  WordDocumentLayout word95 = Pieces({{u"old", true}});
  word95.version = 0x0068;
  EXPECT_EQ(TextOf(word95), u"<for Word>");

  const WordDocumentLayout plain = Pieces({{u"plain text", false}});
  const testing::WordStreams streams = testing::BuildWordStreams(plain);
  struct Case {
    const char* what;
    std::string document;
    std::string table;
    std::u16string text;
  } cases[] = {
      {"sound", streams.document, streams.table, u"plain text"},
      {"no Word document", "\x11\x22" + streams.document.substr(2), streams.table, u"<refused>"},
      {"block cut short", streams.document.substr(0, 100), streams.table, u"<refused>"},
      {"no table stream", streams.document, "", u"<refused>"},
      {"piece table cut short", streams.document, streams.table.substr(0, streams.clxAt + 9),
       u"<refused>"},
      {"no piece table", streams.document,
       streams.table.substr(0, streams.clxAt) + std::string(30, '\x07'), u"<refused>"},
      // Text beyond the document stream's end is cut, not read.
      {"text past the end", streams.document.substr(0, streams.textAt + 9), streams.table,
       u"plai"},
  };
  for (const Case& c : cases) {
    std::vector<testing::CompoundStream> parts = {{"WordDocument", c.document}};
    if (!c.table.empty()) parts.push_back({"1Table", c.table});
    EXPECT_EQ(TextOf(testing::BuildCompoundFile(parts).bytes), c.text) << c.what;
  }
  // A compound file of something else altogether.
  EXPECT_EQ(TextOf(testing::BuildCompoundFile({{"Workbook", std::string(5000, 'x')}}).bytes),
            u"<refused>");
}

TEST(WordBinaryTextTest, StopsAtTheCap) {
  const std::string bytes = testing::BuildWordFile(Pieces({{u"abcdef", true}, {u"ghij", false}}));
  EXPECT_EQ(TextOf(bytes, 4), u"abcd");
  EXPECT_EQ(TextOf(bytes, 8), u"abcdefgh");
}

}  // namespace
}  // namespace quorbix
