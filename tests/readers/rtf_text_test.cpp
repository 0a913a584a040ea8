#include "engine/readers/rtf_text.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/readers/rtf_reader.h"
#include "tests/readers/extracted_text.h"
#include "tests/support/read_all_text.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

using testing::UnitsOf;

std::u16string TextOf(const std::string& rtf, size_t maxUnits = 1 << 20) {
  UnicodeText text(maxUnits);
  if (!RtfText::Extract(rtf.data(), rtf.size(), &text)) return u"<refused>";
  return UnitsOf(text);
}

TEST(RtfTextTest, TakesTheCharactersOfTextDestinations) {
  struct Case {
    const char* rtf;
    std::u16string text;
  } cases[] = {
      {"{\\rtf1 Hello world}", u"Hello world"},
      {"{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
       "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Secret}{\\author Nobody}}"
       "\\pard\\plain\\f0 Body}",
       u"Body"},
      // Marks that end a word.
      {"{\\rtf1 one\\par two\\line three\\tab four\\cell five\\row six\\sect seven\\page x}",
       u"one two three four five six seven x"},
      {"{\\rtf1 a\\\nb\\\rc}", u"a b c"},
      {"{\\rtf1 a\tb}", u"a b"},
      // Line ends of the file are no text; the space after a control word is its end.
      {"{\\rtf1 split\r\nword \\b bold\\b0  plain\\b0 ly}", u"splitword bold plainly"},
      // Escaped characters and symbols.
      {"{\\rtf1 a\\{b\\}c\\\\d}", u"a{b}c\\d"},
      {"{\\rtf1 non\\-breaking hy\\_phen no\\~break}", u"nonbreaking hy\u2011phen no\u00A0break"},
      {"{\\rtf1 \\lquote q\\rquote \\ldblquote d\\rdblquote \\emdash\\endash\\bullet}",
       u"\u2018q\u2019\u201Cd\u201D\u2014\u2013\u2022"},
      // Bytes in the document's code page: Windows-1252 unless it names another.
      {"{\\rtf1 caf\\'e9 \\'80 \\'9c}", u"caf\u00E9 \u20AC \u0153"},
      {"{\\rtf1\\ansi\\ansicpg1252 na\\'efve}", u"na\u00EFve"},
      {"{\\rtf1 caf\xE9}", u"caf\u00E9"},
      {"{\\rtf1 a\\'zzb\\'4}", u"azzb4"},  // a broken escape: its characters as they come
      // Unicode characters, with the fallback that \ucN says skipped.
      {"{\\rtf1 \\u233?t\\u233?}", u"\u00E9t\u00E9"},
      {"{\\rtf1\\uc2 \\u8364\\'80\\'80x}", u"\u20ACx"},
      {"{\\rtf1\\uc0 \\u8364 x}", u"\u20ACx"},
      {"{\\rtf1 \\u-3913?}", u"\uF0B7"},  // above U+7FFF, written negative
      {"{\\rtf1 {\\uc3 \\u233 ab}c\\u233 dd}", u"\u00E9c\u00E9d"},
      {"{\\rtf1\\uc2 \\u233{x}y}", u"\u00E9xy"},  // a group ends the fallback early
      // Destinations that are not text.
      {"{\\rtf1 a{\\*\\generator Writer;}b{\\*\\unknown c}d}", u"abd"},
      {"{\\rtf1 x{\\pict\\wmetafile8 0102030405}y}", u"xy"},
      {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link text}}}",
       u"link text"},
      {"{\\rtf1 {\\listtext 1.\\tab}item}", u"item"},
      // Parts of their own, kept apart from the words around them.
      {"{\\rtf1 word{\\footnote note}next}", u"word note next"},
      {"{\\rtf1 {\\header top}body{\\footer bottom}}", u" top body bottom "},
      {"{\\rtf1 a{\\*\\footnote b}c{\\*\\annotation d}e}", u"a b c d e"},
      // A text box once: from its shape, not from the picture in its place.
      {"{\\rtf1 {\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt box}}"
       "{\\shprslt{\\*\\do\\dobxpage{\\dptxbx{\\dptxbxtext box}}}}}}",
       u" box "},
      {"{\\rtf1 a{\\*{\\footnote b}}c{\\* d}e}", u"ace"},
      // Binary data is skipped whatever it holds, and a length past the end ends the text.
      {"{\\rtf1 a{\\pict\\bin5 }}}}}b}c}", u"ac"},
      {"{\\rtf1 a\\bin3 {{{b}", u"ab"},
      {"{\\rtf1 a\\bin4294967296 {b}", u"a"},
      {"{\\rtf1 a\\bin99999999999999999999 b}", u"a"},
      {"{\\rtf1 a\\bin-5 b}", u"ab"},
      // Not RTF at all.
      {"plain text", u"<refused>"},
      {"", u"<refused>"},
      {"{\\rt", u"<refused>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextOf(c.rtf), c.text) << c.rtf;
  }
}

TEST(RtfTextTest, ReadsEachFontInItsCharacterSet) {
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Times;}{\\f1\\fcharset238 Arial CE;}"
      "{\\f2\\fcharset204 Arial Cyr;}{\\f3\\cpg1253 Greek;}}"
      "\\f0 \\'e9{\\f1 \\'9a}\\'9a{\\f2 \\'e0}{\\f3 \\'e1}}";
  const std::u16string text = TextOf(rtf);
  // Windows-1252 is the platform's own everywhere; the others as the system converts them.
  ASSERT_EQ(text.size(), 5u);
  EXPECT_EQ(text[0], u'\u00E9');
  EXPECT_EQ(text[1], u'\u0161');  // 1250: s with caron
  EXPECT_EQ(text[2], u'\u0161');  // 1252 has it too, at the same byte
  EXPECT_EQ(text[3], u'\u0430');  // 1251: Cyrillic a
  EXPECT_EQ(text[4], u'\u03B1');  // 1253: Greek alpha
}

TEST(RtfTextTest, DeepAndUnbalancedGroupsCostNothing) {
  // Far deeper than any group is kept: those beyond the bound are no text, and the text
  // after them is read again once they have closed.
  std::string deep = "{\\rtf1 before";
  deep += std::string(100000, '{') + "hidden" + std::string(100000, '}') + " after}";
  EXPECT_EQ(TextOf(deep), u"before after");
  // More closing than opening braces, and no end at all.
  EXPECT_EQ(TextOf("{\\rtf1 a}}}}b{{{c"), u"abc");
  // A control word far longer than any real one is no known word.
  EXPECT_EQ(TextOf("{\\rtf1 \\" + std::string(5000, 'p') + "ar x}"), u"x");
}

TEST(RtfTextTest, StopsAtTheCap) {
  EXPECT_EQ(TextOf("{\\rtf1 abcdefgh}", 5), u"abcde");
  EXPECT_EQ(TextOf("{\\rtf1 \\u233?\\u233?\\u233?}", 2), u"\u00E9\u00E9");
}

class RtfReaderTest : public ::testing::Test {
 protected:
  HRESULT Open(const std::string& bytes) {
    const std::string path = dir_.File("doc.rtf");
    EXPECT_TRUE(testing::WriteFileBytes(path, bytes));
    return reader_.OpenDocument(path.c_str(), 0, static_cast<uint32_t>(bytes.size()));
  }

  testing::ScopedTempDir dir_;
  RtfReader reader_{Env::Default()};
};

TEST_F(RtfReaderTest, HandsOutTheTextInTheAnsiCodePage) {
  ASSERT_EQ(Open("{\\rtf1 caf\\'e9 \\u339?uvre\\par \\u1078?x}"), S_OK);
  // U+0436 has no form in Windows-1252: it separates as it would typed.
  EXPECT_EQ(testing::ReadAllText(&reader_, 3), "caf\xE9 \x9Cuvre ?x");
  reader_.CloseDocument();
  EXPECT_EQ(testing::ReadAllText(&reader_, 100), "");
}

TEST_F(RtfReaderTest, RefusesWhatItCannotRead) {
  EXPECT_EQ(Open("not rtf"), E_ENGINE_READ);
  EXPECT_EQ(reader_.LastExtraction(), Extraction::kRefused);
  EXPECT_EQ(reader_.OpenDocument(dir_.File("missing.rtf").c_str(), 0, 10), E_ENGINE_READ);
  EXPECT_EQ(reader_.OpenDocument(dir_.File("doc.rtf").c_str(), 1, 0),
            E_ENGINE_READ);  // 4 GiB or more
  // A document refused leaves nothing of the one before.
  ASSERT_EQ(Open("{\\rtf1 first}"), S_OK);
  EXPECT_EQ(Open("{\\rt"), E_ENGINE_READ);
  EXPECT_EQ(testing::ReadAllText(&reader_, 100), "");
}

}  // namespace
}  // namespace quorbix
