#include "engine/readers/pdf_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/readers/document_limits.h"
#include "engine/readers/pdf_document.h"
#include "tests/support/cff_writer.h"
#include "tests/support/pdf_writer.h"
#include "tests/support/read_all_text.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

using testing::PdfWriter;
using testing::SimplePdf;

// The text a document gives, without the space that ends its last page.
std::string TextOf(const std::string& file, PdfOpenResult expected = PdfOpenResult::kOpened) {
  std::string text;
  EXPECT_EQ(PdfReader::AnsiText(file, &text), expected);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A font of a given dictionary tail with one-em-wide glyphs for codes 32 to 126, so that
// strings placed by their widths touch.
std::string FontWith(const std::string& tail) {
  std::string widths;
  for (int i = 32; i < 127; ++i) widths += "1000 ";
  return "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /Widths [" + widths +
         "] " + tail + " >>";
}

TEST(PdfReaderTest, TextOperatorsAndWordBreaks) {
  const std::string font = FontWith("/Encoding /WinAnsiEncoding");
  struct Case {
    const char* content;
    const char* text;
  } cases[] = {
      {"BT /F1 10 Tf 0 0 Td (Hello world) Tj ET", "Hello world"},
      // Gaps in TJ: a small kern joins, a wide one parts.
      {"BT /F1 10 Tf [(Hel) 20 (lo) -400 (there)] TJ ET", "Hello there"},
      {"BT /F1 10 Tf [(Hel) -100 (lo)] TJ ET", "Hello"},
      // Two shows that touch are one word; a gap of two ems parts them.
      {"BT /F1 10 Tf (foot) Tj (ball) Tj ET", "football"},
      {"BT /F1 10 Tf 0 0 Td (foot) Tj 60 0 Td (ball) Tj ET", "foot ball"},
      {"BT /F1 10 Tf 0 0 Td (foot) Tj 40 0 Td (ball) Tj ET", "football"},
      // A move to another line ends the word, whatever operator makes it.
      {"BT /F1 10 Tf 12 TL (one) Tj T* (two) Tj ET", "one two"},
      {"BT /F1 10 Tf (one) Tj 0 -12 TD (two) Tj ET", "one two"},
      {"BT /F1 10 Tf (one) ' (two) ' ET", "one two"},
      {"BT /F1 10 Tf 14 TL 0 0 (one) \" 0 0 (two) \" ET", "one two"},
      {"BT /F1 10 Tf 1 0 0 1 100 700 Tm (one) Tj 1 0 0 1 100 680 Tm (two) Tj ET", "one two"},
      {"BT /F1 10 Tf 1 0 0 1 100 700 Tm (one) Tj 1 0 0 1 130 700 Tm (two) Tj ET", "onetwo"},
      {"BT /F1 10 Tf 1 0 0 1 100 700 Tm (one) Tj 1 0 0 1 140 700 Tm (two) Tj ET", "one two"},
      // A step back counts in ems of the larger font: the logo's small raised A tucked
      // under its L stays in the word; a step back of more than half an em parts.
      {"BT /F1 10 Tf (L) Tj /F1 7 Tf 1 0 0 1 6.4 2 Tm (A) Tj "
       "/F1 10 Tf 1 0 0 1 11.9 0 Tm (TEX) Tj ET",
       "LATEX"},
      {"BT /F1 10 Tf (ab) Tj /F1 7 Tf 1 0 0 1 14 0 Tm (cd) Tj ET", "ab cd"},
      {"BT /F1 7 Tf (ab) Tj /F1 10 Tf 1 0 0 1 8.5 0 Tm (cd) Tj ET", "ab cd"},
      // A number raised above the text before or after it is a mark of its own (a
      // footnote's); a raised letter, or a lowered number, stays in the word.
      {"BT /F1 7 Tf 0 3.5 Td (1) Tj /F1 10 Tf 1 0 0 1 7 0 Tm (Now) Tj ET", "1 Now"},
      {"BT /F1 10 Tf (see) Tj 4 Ts (2) Tj ET", "see 2"},
      {"BT /F1 7 Tf 0 3.5 Td (a) Tj /F1 10 Tf 1 0 0 1 7 0 Tm (b) Tj ET", "ab"},
      {"BT /F1 10 Tf (H) Tj /F1 7 Tf 1 0 0 1 10 -2 Tm (2) Tj /F1 10 Tf 1 0 0 1 17 0 Tm (O) Tj ET",
       "H2O"},
      // Each text object starts afresh at the origin; the position decides.
      {"BT /F1 10 Tf (abc) Tj ET BT /F1 10 Tf 30 0 Td (def) Tj ET", "abcdef"},
      {"BT /F1 10 Tf (abc) Tj ET BT /F1 10 Tf 0 -20 Td (def) Tj ET", "abc def"},
      // The scale of the CTM scales the gaps with it.
      {"q 2 0 0 2 0 0 cm BT /F1 10 Tf (ab) Tj 20 0 Td (cd) Tj ET Q", "abcd"},
      // Escapes, octal codes and a hexadecimal string.
      {"BT /F1 10 Tf (a\\(b\\)c\\\\d \\351t\\351) Tj <48656C6C6F> Tj ET", "a(b)c\\d \xE9t\xE9Hello"},
      // Inline images and operators that hold no text pass by.
      {"BT /F1 10 Tf (before) Tj ET BI /W 4 /H 1 /BPC 8 /CS /G ID xEI(no)Tj\n EI "
       "BT /F1 10 Tf 0 -20 Td (after) Tj ET",
       "before after"},
      {"0 0 m 10 10 l S 1 0 0 rg /P <</MCID 0>> BDC BT /F1 10 Tf (marked) Tj ET EMC", "marked"},
      // A word hyphenated at the end of a line goes on at the start of the next; other
      // hyphens stay.
      {"BT /F1 10 Tf 12 TL (hyphen-) Tj T* (ated words) Tj ET", "hyphenated words"},
      {"BT /F1 10 Tf 12 TL (soft\255) Tj T* (ly) Tj ET", "softly"},
      {"BT /F1 10 Tf 12 TL (well-known) Tj T* (so -) Tj T* (x) Tj ET", "well-known so - x"},
      {"BT /F1 10 Tf (gap-) Tj 60 0 Td (ped) Tj 0 12 Td (up-) Tj 0 12 Td (per) Tj ET",
       "gap- ped up- per"},
      {"BT /F1 10 Tf (end-) Tj ET", "end-"},
      // Operands that are damage: a stray ] and a missing font.
      {"BT ] /F9 10 Tf (plain) Tj ET", "plain"},
      // Brackets balanced within a string, and a font's name spelled with an escape.
      {"BT /F1 10 Tf (a(b)c) Tj ET", "a(b)c"},
      {"BT /F#31 10 Tf (caf\351) Tj ET", "caf\xE9"},
      // A TJ array that holds more than strings and numbers shows its strings all the same.
      {"BT /F1 10 Tf [(Hel) /X (lo)] TJ ET", "Hello"},
      {"BT /F1 10 Tf [(Hel) [(zz) 5] (lo) true null] TJ ET", "Hello"},
      {"BT /F1 10 Tf [(Hel) <<>> -400 (lo)] TJ ET", "Hel lo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextOf(SimplePdf({c.content}, font)), c.text) << c.content;
  }
  // A font without widths: the gaps of a TJ array still count as measured, those between
  // shows only when wide.
  const Case guessed[] = {
      {"BT /F1 10 Tf [(PDF)-277(inf)31(or)-25(mation)] TJ ET", "PDF information"},
      {"BT /F1 10 Tf (foot) Tj (ball) Tj ET", "football"},
      {"BT /F1 10 Tf (foot) Tj 22 0 Td (ball) Tj ET", "football"},
      {"BT /F1 10 Tf (foot) Tj 60 0 Td (ball) Tj ET", "foot ball"},
  };
  for (const Case& c : guessed) {
    EXPECT_EQ(TextOf(SimplePdf({c.content})), c.text) << c.content;
  }
}

TEST(PdfReaderTest, SimpleFontEncodings) {
  struct Case {
    std::string encoding;
    const char* shown;
    const char* text;  // Windows-1252
  } cases[] = {
      {"/Encoding /WinAnsiEncoding", "<43616680E9>", "Caf\x80\xE9"},
      // Windows-1252, but the bytes it leaves unassigned and the control codes stand for
      // no text.
      {"/Encoding /WinAnsiEncoding", "<41808142929F01FF8D43>", "A\x80 B\x92\x9F \xFF C"},
      {"/Encoding /MacRomanEncoding", "<8E8A9F>", "\xE9\xE4\xFC"},
      {"/Encoding /StandardEncoding", "<AE6E64C1>", "find`"},
      {"", "<4142>", "AB"},  // no encoding: the standard one
      {"/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences "
       "[65 /eacute /uni00E8 /u00EA /f_i /fl /a.sc /g123] >>",
       "<41424344454647>", "\xE9\xE8\xEA" "fifla"},
      {"/Encoding << /Differences [1 /T /h /e /space /quoteright /odieresis] >>",
       "<010203040506>", "The \x92\xF6"},
      {"/Encoding << /Differences [1 /uni00660069 /germandbls /Lslash] >>", "<010203>",
       "fi\xDFL"},  // L with stroke has no character of the code page: its best fit
  };
  for (const Case& c : cases) {
    const std::string content = "BT /F1 10 Tf " + std::string(c.shown) + " Tj ET";
    EXPECT_EQ(TextOf(SimplePdf({content}, FontWith(c.encoding))), c.text) << c.encoding;
  }
  // Type 3 glyphs named by their codes, as TeX's bitmap fonts name them; a name of the
  // glyph list keeps its meaning, and codes the differences leave out stand for nothing.
  const std::string type3 =
      "<< /Type /Font /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FirstChar 65 "
      "/Widths [50 50 50 50] /Encoding << /Type /Encoding /Differences [65 /a72 /a105 /C33 "
      "/eacute] >> /CharProcs << >> /Resources << >> >>";
  EXPECT_EQ(TextOf(SimplePdf({"BT /F1 10 Tf (ABCDE) Tj ET"}, type3)), "Hi!\xE9");

  // An embedded Type 1 or compact program's own encoding, as TeX's fonts have it
  // (ligatures below 32), is the base that differences change.
  struct Program {
    const char* entry;
    std::string data;
    const char* extra;
  } programs[] = {
      {"/FontFile",
       "%!PS-AdobeFont-1.0: CMR10\n/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} "
       "for\ndup 12 /fi put\ndup 65 /A put\ndup 66 /B put\nreadonly def\ncurrentfile eexec\n"
       "dup 67 /C put binary",
       ""},
      {"/FontFile3", testing::WriteCff({{}, {109, 34, 35}, false, {12, 65, 66}, {}}),
       "/Subtype /Type1C"},
  };
  for (const Program& embedded : programs) {
    for (const char* encoding : {"", "/Encoding << /Differences [66 /b] >>"}) {
      PdfWriter writer;
      const int catalog = writer.Reserve();
      const int program = writer.AddStream(embedded.data, true, embedded.extra);
      const int descriptor =
          writer.Add("<< /Type /FontDescriptor /FontName /CMR10 " + std::string(embedded.entry) +
                     " " + std::to_string(program) + " 0 R >>");
      const int font =
          writer.Add("<< /Type /Font /Subtype /Type1 /BaseFont /CMR10 /FontDescriptor " +
                     std::to_string(descriptor) + " 0 R " + encoding + " >>");
      const int content = writer.AddStream("BT /F1 10 Tf <0C4142436E> Tj ET");
      const int pages = writer.Reserve();
      const int page = writer.Add("<< /Type /Page /Parent " + std::to_string(pages) +
                                  " 0 R /Contents " + std::to_string(content) +
                                  " 0 R /Resources << /Font << /F1 " + std::to_string(font) +
                                  " 0 R >> >> >>");
      writer.Set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
      writer.Set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
      EXPECT_EQ(TextOf(writer.Finish(catalog)), *encoding == '\0' ? "fiAB" : "fiAb")
          << embedded.entry << encoding;
    }
  }
}

TEST(PdfReaderTest, ToUnicodeMaps) {
  // Mixed code lengths, from the code space ranges of an embedded encoding.
  const std::string mixed = "2 begincodespacerange <00> <7F> <8000> <FFFF> endcodespacerange";
  struct Case {
    std::string cmap;
    bool composite;
    const char* shown;
    const char* text;
    std::string encoding;  // a composite font's own map; Identity-H when empty
  } cases[] = {
      // Single-byte codes, as LibreOffice writes its subset fonts.
      {"1 begincodespacerange <00> <FF> endcodespacerange 3 beginbfchar <01> <0048> "
       "<02> <0069> <20> <0043> endbfchar",
       false, "<010220>", "HiC", ""},
      // Two-byte codes of an Identity-H font: ranges, arrays, ligatures and spaces.
      {"1 begincodespacerange <0000> <FFFF> endcodespacerange 2 beginbfrange "
       "<0010> <0019> <0061> <0030> <0031> [<00E9> <FB01>] endbfrange 1 beginbfchar "
       "<0003> <0020> endbfchar",
       true, "<001000110003003000310012>", "ab \xE9" "fic", ""},
      // Mixed code lengths from the code space ranges.
      {mixed + " 2 beginbfchar <41> <0041> <8001> <00DF> endbfchar", true, "<41800141>",
       "A\xDF" "A", mixed},
      // A code the map lacks ends the word; a map entry with two characters keeps both.
      {"1 begincodespacerange <0000> <FFFF> endcodespacerange 2 beginbfchar <0001> "
       "<00660066> <0002> <0078> endbfchar",
       true, "<00010002000900020001>", "ffx xff", ""},
  };
  for (const Case& c : cases) {
    PdfWriter writer;
    const int catalog = writer.Reserve();
    const int pages = writer.Reserve();
    const std::string cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap " +
                             c.cmap + " endcmap CMapName currentdict /CMap defineresource pop "
                             "end end";
    const int map = writer.AddStream(cmap, true);
    const std::string toUnicode = " /ToUnicode " + std::to_string(map) + " 0 R";
    int font;
    if (c.composite) {
      const int descendant = writer.Add(
          "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X /CIDSystemInfo << /Registry "
          "(Adobe) /Ordering (Identity) /Supplement 0 >> /DW 500 /W [16 [600 600] 48 49 700] >>");
      const std::string encoding =
          c.encoding.empty() ? "/Identity-H"
                             : std::to_string(writer.AddStream("begincmap " + c.encoding +
                                                               " endcmap")) + " 0 R";
      font = writer.Add("<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding " + encoding +
                        " /DescendantFonts [" + std::to_string(descendant) + " 0 R]" +
                        toUnicode + " >>");
    } else {
      font = writer.Add("<< /Type /Font /Subtype /TrueType /BaseFont /X" + toUnicode + " >>");
    }
    const int content =
        writer.AddStream("BT /F1 10 Tf " + std::string(c.shown) + " Tj ET", false);
    const int page = writer.Add("<< /Type /Page /Parent " + std::to_string(pages) +
                                " 0 R /Contents " + std::to_string(content) +
                                " 0 R /Resources << /Font << /F1 " + std::to_string(font) +
                                " 0 R >> >> >>");
    writer.Set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    writer.Set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    EXPECT_EQ(TextOf(writer.Finish(catalog)), c.text) << c.cmap;
  }
}

TEST(PdfReaderTest, FileStructures) {
  const std::vector<std::string> pages = {"BT /F1 10 Tf (first) Tj ET",
                                          "BT /F1 10 Tf (second) Tj ET"};
  // A table, a stream with an object stream, and no cross-reference data at all.
  for (PdfWriter::CrossReference kind :
       {PdfWriter::CrossReference::kTable, PdfWriter::CrossReference::kStream,
        PdfWriter::CrossReference::kNone}) {
    EXPECT_EQ(TextOf(SimplePdf(pages, "", kind)), "first second") << static_cast<int>(kind);
  }
  // Offsets that point wrongly: the objects are found by a scan.
  std::string shifted = SimplePdf(pages);
  shifted.insert(shifted.find("1 0 obj"), "% padding that moves every object\n");
  EXPECT_EQ(TextOf(shifted), "first second");
  // A file cut short in its last object keeps the pages before it.
  const std::string whole = SimplePdf(pages);
  EXPECT_EQ(TextOf(whole.substr(0, whole.find("xref"))), "first second");
}

TEST(PdfReaderTest, IncrementalUpdatesTakeTheNewestObjects) {
  PdfWriter writer;
  const int catalog = writer.Reserve();
  const int pages = writer.Reserve();
  const int font = writer.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int content = writer.AddStream("BT /F1 10 Tf (original) Tj ET");
  const int page = writer.Add("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /Contents " +
                              std::to_string(content) + " 0 R /Resources << /Font << /F1 " +
                              std::to_string(font) + " 0 R >> >> >>");
  writer.Set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  writer.Set(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string file = writer.Finish(catalog);
  writer.SetStream(content, "BT /F1 10 Tf (revised) Tj ET", true, "");
  file = writer.Update(file, catalog);
  EXPECT_EQ(TextOf(file), "revised");
  writer.SetStream(content, "BT /F1 10 Tf (final) Tj ET", false, "");
  file = writer.Update(file, catalog);
  EXPECT_EQ(TextOf(file), "final");
  // A /Prev that leads back to itself ends the chain.
  std::string loop = file;
  const size_t prev = loop.rfind("/Prev ");
  const size_t last = loop.rfind("startxref\n") + 10;
  loop.replace(prev + 6, loop.find(' ', prev + 6) - prev - 6,
               loop.substr(last, loop.find('\n', last) - last));
  EXPECT_EQ(TextOf(loop), "final");
}

TEST(PdfReaderTest, PageTreeOrderInheritanceAndForms) {
  PdfWriter writer;
  const int catalog = writer.Reserve();
  const int root = writer.Reserve();
  const int middle = writer.Reserve();
  const int font = writer.Add(FontWith(""));
  auto page = [&](int parent, const std::string& content, const std::string& extra) {
    const int stream = writer.AddStream(content, true);
    return std::to_string(writer.Add("<< /Type /Page /Parent " + std::to_string(parent) +
                                     " 0 R /Contents " + std::to_string(stream) + " 0 R " +
                                     extra + " >>"));
  };
  const int inner = writer.AddStream("BT /F1 10 Tf (inner) Tj ET", false,
                                     "/Type /XObject /Subtype /Form /BBox [0 0 9 9]");
  // A form that draws itself twice: a loop that is passed by.
  const int self = writer.Reserve();
  writer.SetStream(self, "/Self Do /Self Do", false,
                   "/Type /XObject /Subtype /Form /Resources << /XObject << /Self " +
                       std::to_string(self) + " 0 R >> >>");
  const int outer = writer.AddStream(
      "BT /F1 10 Tf (outer) Tj ET /Inner Do /Self Do", true,
      "/Type /XObject /Subtype /Form /BBox [0 0 9 9] /Resources << /Font << /F1 " +
          std::to_string(font) + " 0 R >> /XObject << /Inner " + std::to_string(inner) +
          " 0 R /Self " + std::to_string(self) + " 0 R >> >>");
  const std::string p2 = page(middle, "BT /F1 10 Tf (two) Tj ET", "");
  const std::string p3 = page(middle, "BT /F1 10 Tf (three) Tj ET /Fm Do",
                              "/Resources << /Font << /F1 " + std::to_string(font) +
                                  " 0 R >> /XObject << /Fm " + std::to_string(outer) +
                                  " 0 R >> >>");
  const std::string p1 = page(root, "BT /F1 10 Tf (one) Tj ET", "");
  // The middle node lists itself and the root among its kids: loops that are passed by.
  writer.Set(middle, "<< /Type /Pages /Parent 2 0 R /Kids [" + p2 + " 0 R " +
                         std::to_string(middle) + " 0 R " + p3 + " 0 R 2 0 R] /Count 2 >>");
  writer.Set(root, "<< /Type /Pages /Kids [" + p1 + " 0 R " + std::to_string(middle) +
                       " 0 R] /Count 3 /Resources << /Font << /F1 " + std::to_string(font) +
                       " 0 R >> >> >>");
  writer.Set(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
  EXPECT_EQ(TextOf(writer.Finish(catalog)), "one two three outer inner");
}

TEST(PdfReaderTest, FontsAreThoseOfTheResourcesOfTheStreamThatNamesThem) {
  PdfWriter writer;
  const int catalog = writer.Reserve();
  const int pages = writer.Reserve();
  const int ansi = writer.Add(FontWith("/Encoding /WinAnsiEncoding"));
  const int accented = writer.Add(FontWith("/Encoding << /Differences [65 /eacute] >>"));
  const std::string fonts = "/F1 " + std::to_string(ansi) + " 0 R /F2 " +
                            std::to_string(accented) + " 0 R";
  // The form names its fonts the other way round.
  const int form = writer.AddStream(
      "BT /F1 10 Tf 0 -20 Td (A) Tj /F2 10 Tf (A) Tj ET", false,
      "/Type /XObject /Subtype /Form /BBox [0 0 9 9] /Resources << /Font << /F1 " +
          std::to_string(accented) + " 0 R /F2 " + std::to_string(ansi) + " 0 R >> >>");
  const int content = writer.AddStream(
      "BT /F1 10 Tf (A) Tj /F2 10 Tf (A) Tj /F1 10 Tf (A) Tj ET /Fm Do "
      "BT /F2 10 Tf 0 -40 Td (A) Tj /F1 10 Tf (A) Tj ET",
      true);
  const int page = writer.Add("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /Contents " +
                              std::to_string(content) + " 0 R /Resources << /Font << " + fonts +
                              " >> /XObject << /Fm " + std::to_string(form) + " 0 R >> >> >>");
  writer.Set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  writer.Set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  EXPECT_EQ(TextOf(writer.Finish(catalog)), "A\xE9" "A \xE9" "A \xE9" "A");
}

TEST(PdfReaderTest, FormsThatDrawThemselvesAreDrawnOnce) {
  PdfWriter writer;
  const int catalog = writer.Reserve();
  const int root = writer.Reserve();
  const int font = writer.Add(FontWith(""));
  // A draws itself and B, B draws A and itself: each text once, not once per level of
  // the depth bound and per way down to it.
  const int a = writer.Reserve();
  const int b = writer.Reserve();
  const std::string resources = "/Resources << /Font << /F1 " + std::to_string(font) +
                                " 0 R >> /XObject << /A " + std::to_string(a) + " 0 R /B " +
                                std::to_string(b) + " 0 R >> >>";
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 9 9] " + resources;
  writer.SetStream(a, "BT /F1 10 Tf 0 40 Td (alpha) Tj ET /A Do /B Do", false, form);
  writer.SetStream(b, "BT /F1 10 Tf 0 20 Td (beta) Tj ET /A Do /B Do", false, form);
  const int content = writer.AddStream("/A Do", false);
  const int page = writer.Add("<< /Type /Page /Parent " + std::to_string(root) +
                              " 0 R /Contents " + std::to_string(content) + " 0 R " +
                              resources + " >>");
  writer.Set(root, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  writer.Set(catalog, "<< /Type /Catalog /Pages " + std::to_string(root) + " 0 R >>");
  EXPECT_EQ(TextOf(writer.Finish(catalog)), "alpha beta");
}

TEST(PdfReaderTest, EncryptedWithTheEmptyUserPassword) {
  struct Case {
    int revision;
    bool aes;
  } cases[] = {{2, false}, {3, false}, {4, false}, {4, true}, {5, true}, {6, true}};
  for (const Case& c : cases) {
    for (PdfWriter::CrossReference kind :
         {PdfWriter::CrossReference::kTable, PdfWriter::CrossReference::kStream}) {
      PdfWriter writer;
      writer.Encrypt(c.revision, c.aes);
      const int catalog = writer.Reserve();
      const int pages = writer.Reserve();
      const int content = writer.AddStream("BT /F1 10 Tf (secret words) Tj ET", true);
      const int page = writer.Add("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /Contents " +
                                  std::to_string(content) +
                                  " 0 R /Resources << /Font << /F1 << /Type /Font /Subtype "
                                  "/Type1 /BaseFont /Helvetica >> >> >> >>");
      writer.Set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
      writer.Set(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
      EXPECT_EQ(TextOf(writer.Finish(catalog, kind)), "secret words")
          << "revision " << c.revision << (c.aes ? " AES" : " RC4");
    }
    PdfWriter locked;
    locked.Encrypt(c.revision, c.aes);
    locked.RequirePassword();
    const int catalog = locked.Reserve();
    const int pages = locked.Add("<< /Type /Pages /Kids [] /Count 0 >>");
    locked.Set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    EXPECT_EQ(TextOf(locked.Finish(catalog), PdfOpenResult::kNeedsPassword), "")
        << "revision " << c.revision;
  }
}

TEST(PdfReaderTest, BadInputIsCutSafely) {
  const std::string plain = SimplePdf({"BT /F1 10 Tf (kept) Tj ET"});
  std::string lengthPastEnd = plain;
  const size_t length = lengthPastEnd.find("/Length ", lengthPastEnd.find("FlateDecode") - 20) + 8;
  lengthPastEnd.replace(length, lengthPastEnd.find(' ', length) - length, "99999999");
  std::string nested = "BT /F1 10 Tf ";
  for (int i = 0; i < 5000; ++i) nested += "[";
  nested += " (deep) Tj (kept) Tj ET";
  std::string manyOperators = "BT /F1 10 Tf (kept) Tj ET ";
  for (int i = 0; i < 1000; ++i) manyOperators += "q Q 1 0 0 1 0 0 cm ";
  struct Case {
    const char* name;
    std::string file;
    PdfOpenResult result;
    const char* text;
  } cases[] = {
      {"not a PDF", "just some words", PdfOpenResult::kNotPdf, ""},
      {"empty", "", PdfOpenResult::kNotPdf, ""},
      {"length past the end", lengthPastEnd, PdfOpenResult::kOpened, "kept"},
      {"deep nesting", SimplePdf({nested}), PdfOpenResult::kOpened, "kept"},
      {"many operators", SimplePdf({manyOperators}), PdfOpenResult::kOpened, "kept"},
      {"header only", "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 1 0 R >> endobj\n",
       PdfOpenResult::kOpened, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextOf(c.file, c.result), c.text) << c.name;
  }
}

TEST(PdfReaderTest, InflatedSizeIsCapped) {
  // Zeros deflate about a thousandfold: this stream would inflate far past the cap.
  const std::string zeros(kMaxPdfStreamBytes + (1 << 20), '0');
  PdfWriter writer;
  const int catalog = writer.Reserve();
  const int content = writer.AddStream("BT /F1 10 Tf (start) Tj ET " + zeros, true);
  const int pages = writer.Add("<< /Type /Pages /Kids [4 0 R] /Count 1 >>");
  writer.Add("<< /Type /Page /Parent 3 0 R /Contents " + std::to_string(content) + " 0 R >>");
  writer.Set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  PdfDocument document;
  ASSERT_EQ(document.Open(writer.Finish(catalog)), PdfOpenResult::kOpened);
  PdfObject reference;
  reference.kind = PdfObject::Kind::kReference;
  reference.objectNumber = static_cast<uint32_t>(content);
  std::string data;
  EXPECT_EQ(document.StreamData(reference, &data), PdfDecodeResult::kDecoded);
  EXPECT_EQ(data.size(), kMaxPdfStreamBytes);
}

TEST(PdfReaderTest, OpenDocumentReadsFilesWithinTheLimits) {
  testing::ScopedTempDir dir;
  const std::string path = dir.File("doc.pdf");
  const std::string file = SimplePdf({"BT /F1 10 Tf (Readable\\001text) Tj ET"});
  ASSERT_TRUE(testing::WriteFileBytes(path, file));
  PdfReader reader(Env::Default());
  const uint32_t size = static_cast<uint32_t>(file.size());
  ASSERT_EQ(reader.OpenDocument(path.c_str(), 0, size), S_OK);
  EXPECT_EQ(testing::ReadAllText(&reader, 3), "Readable text ");
  EXPECT_EQ(reader.CloseDocument(), S_OK);
  EXPECT_EQ(reader.OpenDocument(path.c_str(), 0, kMaxContainerSize + 1), E_ENGINE_READ);
  EXPECT_EQ(reader.OpenDocument(path.c_str(), 1, size), E_ENGINE_READ);
  EXPECT_EQ(reader.OpenDocument(dir.File("missing.pdf").c_str(), 0, size), E_ENGINE_READ);
}

struct PdfFixture {
  const char* name;
  const unsigned char* bytes;
  size_t size;
};
#include "pdf_fixtures.inc"

// The words of the texts that LibreOffice turned into the fixtures (readers/fixtures), in
// Windows-1252.
TEST(PdfReaderTest, LibreOfficeDocumentsGiveTheirWords) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"letter",
       "Dear customer, Thank you for your order of the office chairs. The fluffy cushions, the "
       "waffle irons and the affine geometry textbook will ship from our warehouse on Friday. "
       "Our financial department confirms the refund of 42.50 euros for the scuffed shelf. "
       "M\xFCller, H\xE9l\xE8ne, \xC6r\xF8, fa\xE7" "ade, na\xEFve, sm\xF6rg\xE5sbord, "
       "\x8C" "uvre and \x8Ei\x9Ekov are names and words with accents that the index must find again. "
       "With kind regards, Quorbix Shipping"},
      {"report",
       "The international association of lighthouse keepers met in Bergen. Its members "
       "discussed semaphore signals, fog horns and the refurbishment of lenses. Station "
       "Visitors Lindesnes 1280 Kinnaird Head 960 \x95 Fresnel lenses polished \x95 Clockwork "
       "rewound weekly A justified paragraph stretches the spaces between its words so that "
       "both margins line up, which moves every word by a different amount and must still "
       "read as separate words: gannets, puffins, cormorants, kittiwakes and guillemots nest "
       "on the cliffs below the station."},
  };
  for (const Case& c : cases) {
    const PdfFixture* fixture = nullptr;
    for (const PdfFixture& f : kPdfFixtures) {
      if (std::string(f.name) == c.name) fixture = &f;
    }
    ASSERT_NE(fixture, nullptr) << c.name;
    const std::string text =
        TextOf(std::string(reinterpret_cast<const char*>(fixture->bytes), fixture->size));
    // The whole text in order, one space between words, the heading's last word aside.
    EXPECT_NE(text.find(c.text), std::string::npos) << c.name << ": " << text;
  }
}

}  // namespace
}  // namespace quorbix
