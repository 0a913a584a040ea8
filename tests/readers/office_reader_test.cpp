#include "engine/readers/office_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/ansi_code_page.h"
#include "engine/platform/env.h"
#include "engine/readers/document_types.h"
#include "tests/support/read_all_text.h"
#include "tests/support/test_env.h"
#include "tests/support/zip_writer.h"

namespace quorbix {
namespace {

using testing::Relationships;
using testing::ZipPart;

const char kW[] = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
const char kWStrict[] = "xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\"";

// A word processing package whose main part is word/document.xml with body inside w:body.
std::vector<ZipPart> Docx(const std::string& body, const char* space = kW) {
  return {{"_rels/.rels", Relationships({{"rId1", "officeDocument", "word/document.xml"}})},
          {"word/document.xml", std::string("<w:document ") + space +
                                    " xmlns:mc=\"http://schemas.openxmlformats.org/"
                                    "markup-compatibility/2006\"><w:body>" +
                                    body + "</w:body></w:document>"}};
}

// One paragraph of runs, each given as its w:t text.
std::string Paragraph(const std::vector<std::string>& runs) {
  std::string xml = "<w:p>";
  for (const std::string& run : runs) xml += "<w:r><w:t>" + run + "</w:t></w:r>";
  return xml + "</w:p>";
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

class OfficeReaderTest : public ::testing::Test {
 protected:
  // Writes parts as a package and reads it as kind: the OpenDocument result, and the text.
  HRESULT Read(PackageKind kind, const std::vector<ZipPart>& parts, std::string* text) {
    const std::string path = dir_.File("doc.pkg");
    EXPECT_TRUE(testing::WriteZip(path, parts));
    return ReadFile(kind, path, text);
  }
  HRESULT ReadFile(PackageKind kind, const std::string& path, std::string* text) {
    reader_.reset(new OfficeReader(Env::Default(), kind));
    const HRESULT result = reader_->OpenDocument(path.c_str(), 0, 0);
    *text = testing::ReadAllText(reader_.get(), 100);
    if (SUCCEEDED(result)) reader_->CloseDocument();
    return result;
  }
  // The words of the text of a package of kind.
  std::vector<std::string> WordsOf(PackageKind kind, const std::vector<ZipPart>& parts) {
    std::string text;
    EXPECT_EQ(S_OK, Read(kind, parts, &text));
    return Words(text);
  }

  testing::ScopedTempDir dir_;
  std::unique_ptr<OfficeReader> reader_;
};

TEST_F(OfficeReaderTest, WordprocessingBodyGivesWordsAsTyped) {
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> words;
  } cases[] = {
      {"runs join", Paragraph({"Wor", "ding", " two"}), {"Wording", "two"}},
      {"paragraphs separate", Paragraph({"one"}) + Paragraph({"two"}), {"one", "two"}},
      {"tab, break, carriage return",
       "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:cr/><w:t>d</w:t></w:r></"
       "w:p>",
       {"a", "b", "c", "d"}},
      {"cells",
       "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>left</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r>"
       "<w:t>right</w:t></w:r></w:p></w:tc></w:tr></w:tbl>",
       {"left", "right"}},
      {"tracked changes: deletions out, insertions in",
       "<w:p><w:r><w:t>kept</w:t></w:r><w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
       "<w:ins><w:r><w:t>added</w:t></w:r></w:ins><w:moveFrom><w:r><w:t>moved</w:t></w:r>"
       "</w:moveFrom></w:p>",
       {"keptadded"}},
      {"field: instruction out, result in",
       "<w:p><w:r><w:t>page</w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r>"
       "<w:instrText> PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
       "<w:r><w:t>seven</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>",
       {"pageseven"}},
      {"nested field inside an instruction",
       "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:fldChar "
       "w:fldCharType=\"begin\"/></w:r><w:r><w:t>inner</w:t></w:r><w:r><w:fldChar "
       "w:fldCharType=\"separate\"/></w:r><w:r><w:t>innerresult</w:t></w:r><w:r><w:fldChar "
       "w:fldCharType=\"end\"/></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r>"
       "<w:t>outer</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>",
       {"outer"}},
      {"simple field keeps its result",
       "<w:p><w:fldSimple w:instr=\" DATE \"><w:r><w:t>today</w:t></w:r></w:fldSimple></w:p>",
       {"today"}},
      {"alternative content once",
       "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:txbxContent><w:p><w:r>"
       "<w:t>boxed</w:t></w:r></w:p></w:txbxContent></mc:Choice><mc:Choice><w:t>second</w:t>"
       "</mc:Choice><mc:Fallback><w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p>"
       "</w:txbxContent></mc:Fallback></mc:AlternateContent></w:r></w:p>",
       {"boxed"}},
      {"non-breaking hyphen joins",
       "<w:p><w:r><w:t>well</w:t><w:noBreakHyphen/><w:t>known</w:t></w:r></w:p>",
       {"well-known"}},
      {"every other boundary",
       "<w:p><w:r><w:t>a</w:t><w:ptab/><w:t>b</w:t><w:sym w:char=\"F0E0\"/><w:t>c</w:t></w:r>"
       "<w:footnote/><w:r><w:t>d</w:t></w:r><w:endnote/><w:r><w:t>e</w:t></w:r><w:comment/>"
       "<w:r><w:t>f</w:t></w:r><w:hdr/><w:r><w:t>g</w:t></w:r><w:ftr/><w:r><w:t>h</w:t></w:r>"
       "<w:txbxContent/><w:r><w:t>i</w:t></w:r></w:p>",
       {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
      {"properties named like boundaries do not separate",
       "<w:p><w:r><w:t>x</w:t></w:r><w:r><w:rPr><w:caps/><w:bidi/><w:tcW/><w:pStyle/><w:ftrRef/>"
       "<w:symbol/><w:brk/><w:tabs/><w:delay/><w:moveFromRangeStart/><w:t2/></w:rPr>"
       "<w:t>y</w:t></w:r></w:p>",
       {"xy"}},
      {"space kept inside a run", Paragraph({"two words"}), {"two", "words"}},
      {"text outside w:t is none",
       "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Arial\"/></w:rPr>"
       "<w:t>only</w:t></w:r></w:p><w:sectPr>junk</w:sectPr>",
       {"only"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.words, WordsOf(PackageKind::kWordprocessing, Docx(c.body))) << c.what;
  }
}

TEST_F(OfficeReaderTest, WordprocessingPartsFoundThroughRelationships) {
  const std::string rels = Relationships({{"r1", "header", "header1.xml"},
                                          {"r2", "footer", "/word/footer1.xml"},
                                          {"r3", "footnotes", "notes/../footnotes.xml"},
                                          {"r4", "endnotes", "endnotes.xml"},
                                          {"r5", "comments", "comments.xml"},
                                          {"r6", "image", "media/picture.xml"}});
  auto part = [](const char* root, const char* word) {
    return std::string("<w:") + root + " " + kW + "><w:p><w:r><w:t>" + word +
           "</w:t></w:r></w:p></w:" + root + ">";
  };
  const std::vector<ZipPart> parts = {
      {"_rels/.rels", Relationships({{"rId1", "officeDocument", "word/main.xml"}})},
      {"word/main.xml", std::string("<w:document ") + kW + "><w:body>" + Paragraph({"body"}) +
                            "</w:body></w:document>"},
      {"word/_rels/main.xml.rels", rels},
      {"word/header1.xml", part("hdr", "heading")},
      {"word/footer1.xml", part("ftr", "footing")},
      {"word/footnotes.xml", part("footnotes", "footnote")},
      {"word/endnotes.xml", part("endnotes", "endnote")},
      {"word/comments.xml", part("comments", "remark")},
      {"word/media/picture.xml", part("document", "picture")},
      {"word/document.xml", part("document", "decoy")},
  };
  EXPECT_EQ(
      (std::vector<std::string>{"body", "heading", "footing", "footnote", "endnote", "remark"}),
      WordsOf(PackageKind::kWordprocessing, parts));
}

TEST_F(OfficeReaderTest, StrictNamespacesAreRead) {
  std::vector<ZipPart> parts = Docx(Paragraph({"strict"}), kWStrict);
  parts[0].content =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"a\" Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/"
      "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
  EXPECT_EQ(std::vector<std::string>{"strict"}, WordsOf(PackageKind::kWordprocessing, parts));
}

TEST_F(OfficeReaderTest, TextIsConvertedAsTypedWords) {
  // Characters the code page has, one it has a look-alike for, and ones it lacks (which
  // must separate words as a typed '?' does).
  const std::string utf8 =
      "caf\xC3\xA9 \xC5\x81\xC3\xB3"
      "d\xC5\xBA x\xE6\x97\xA5y";
  const std::u16string typed = u"caf\u00E9 \u0141\u00F3d\u017A x\u65E5y";
  std::string expected(typed.size() * kMaxAnsiBytesPerUnit, '\0');
  expected.resize(UnicodeToAnsi(reinterpret_cast<const uint16_t*>(typed.data()), typed.size(),
                                &expected[0], expected.size()));
  std::string text;
  ASSERT_EQ(S_OK, Read(PackageKind::kWordprocessing, Docx(Paragraph({utf8})), &text));
  EXPECT_EQ(expected + " ", text);
}

TEST_F(OfficeReaderTest, SpreadsheetStringsSheetsAndFormulaText) {
  const char kS[] =
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  const std::vector<ZipPart> parts = {
      {"_rels/.rels", Relationships({{"rId1", "officeDocument", "xl/workbook.xml"}})},
      {"xl/workbook.xml", std::string("<workbook ") + kS +
                              "><sheets><sheet name=\"Budget\" sheetId=\"1\" r:id=\"s1\"/>"
                              "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels", Relationships({{"s1", "worksheet", "worksheets/sheet1.xml"},
                                                    {"t1", "sharedStrings", "sharedStrings.xml"}})},
      {"xl/sharedStrings.xml",
       std::string("<sst ") + kS +
           "><si><t>shared</t></si><si><r><t>rich</t></r><r><t>text</t></r><rPh><t>reading</t>"
           "</rPh></si></sst>"},
      {"xl/worksheets/sheet1.xml",
       std::string("<worksheet ") + kS +
           "><sheetData><row><c t=\"s\"><v>0</v></c><c><v>42.5</v></c><c t=\"inlineStr\"><is>"
           "<t>inline</t></is></c><c t=\"str\"><f>A1</f><v>formula</v></c></row></sheetData>"
           "<headerFooter><oddHeader>&amp;Lheader</oddHeader></headerFooter></worksheet>"},
  };
  EXPECT_EQ((std::vector<std::string>{"Budget", "shared", "richtext", "inline", "formula"}),
            WordsOf(PackageKind::kSpreadsheet, parts));
}

TEST_F(OfficeReaderTest, PresentationSlidesInOrderWithNotes) {
  const char kP[] =
      "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  auto slide = [&](const char* root, const std::string& words) {
    return std::string("<p:") + root + " " + kP +
           "><p:cSld><p:spTree><p:sp><p:txBody><a:p><a:r>"
           "<a:t>" +
           words +
           "</a:t></a:r><a:br/><a:r><a:t>x</a:t></a:r><a:r><a:t>y</a:t></a:r>"
           "</a:p></p:txBody></p:sp></p:spTree></p:cSld></p:" +
           root + ">";
  };
  const std::vector<ZipPart> parts = {
      {"_rels/.rels", Relationships({{"rId1", "officeDocument", "ppt/presentation.xml"}})},
      {"ppt/presentation.xml", std::string("<p:presentation ") + kP +
                                   "><p:sldIdLst><p:sldId id=\"256\" r:id=\"b\"/><p:sldId "
                                   "id=\"257\" r:id=\"a\"/></p:sldIdLst></p:presentation>"},
      {"ppt/_rels/presentation.xml.rels",
       Relationships({{"a", "slide", "slides/slide1.xml"}, {"b", "slide", "slides/slide2.xml"}})},
      {"ppt/slides/slide1.xml", slide("sld", "first")},
      {"ppt/slides/slide2.xml", slide("sld", "second")},
      {"ppt/slides/_rels/slide2.xml.rels",
       Relationships({{"n", "notesSlide", "../notesSlides/n.xml"}})},
      {"ppt/notesSlides/n.xml", slide("notes", "noted")},
  };
  EXPECT_EQ((std::vector<std::string>{"second", "xy", "noted", "xy", "first", "xy"}),
            WordsOf(PackageKind::kPresentation, parts));
}

const char kOdfNamespaces[] =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";

std::vector<ZipPart> Odf(const char* mimetype, const std::string& body,
                         const std::string& styles = "") {
  std::vector<ZipPart> parts = {
      {"mimetype", mimetype, true},
      {"content.xml", std::string("<office:document-content ") + kOdfNamespaces + "><office:body>" +
                          body + "</office:body></office:document-content>"}};
  if (!styles.empty()) {
    parts.push_back({"styles.xml", std::string("<office:document-styles ") + kOdfNamespaces + ">" +
                                       styles + "</office:document-styles>"});
  }
  return parts;
}

TEST_F(OfficeReaderTest, OpenDocumentTextAsTheFormatDefinesIt) {
  const char kText[] = "application/vnd.oasis.opendocument.text";
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> words;
  } cases[] = {
      {"spans join, paragraphs and headings separate",
       "<text:h>Title</text:h><text:p>sp<text:span>lit</text:span></text:p><text:p>next</text:p>",
       {"Title", "split", "next"}},
      {"spaces, tabs and line breaks",
       "<text:p>a<text:s "
       "text:c=\"3\"/>b<text:tab/>c<text:line-break/>d<text:soft-page-break/>e</text:p>",
       {"a", "b", "c", "de"}},
      {"cells",
       "<table:table table:name=\"Table1\"><table:table-row><table:table-cell><text:p>one"
       "</text:p></table:table-cell><table:table-cell><text:p>two</text:p>"
       "</table:table-cell></table:table-row></table:table>",
       {"one", "two"}},
      {"frames: their text, not their titles",
       "<text:p>before<draw:frame><svg:title>caption</svg:title><draw:text-box><text:p>framed"
       "</text:p></draw:text-box></draw:frame>after</text:p>",
       {"before", "framed", "after"}},
      {"notes: the body without its citation",
       "<text:p>word<text:note><text:note-citation>1</text:note-citation><text:note-body><text:p>"
       "annotated</text:p></text:note-body></text:note>more</text:p>",
       {"word", "annotated", "more"}},
      {"tracked deletions out",
       "<text:tracked-changes><text:changed-region><text:deletion><text:p>removed</text:p>"
       "</text:deletion></text:changed-region></text:tracked-changes><text:p>stays</text:p>",
       {"stays"}},
      {"comments without author and date",
       "<text:p>see<office:annotation><dc:creator>Someone</dc:creator><dc:date>2024</dc:date>"
       "<text:p>comment</text:p></office:annotation>this</text:p>",
       {"see", "comment", "this"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.words, WordsOf(PackageKind::kOpenDocumentText, Odf(kText, c.body))) << c.what;
  }
  const std::string styles =
      "<office:styles><style:style><text:p>stylename</text:p></style:style></office:styles>"
      "<office:master-styles><style:master-page><style:header><text:p>top</text:p></style:header>"
      "<style:footer><text:p>bottom</text:p></style:footer></style:master-page></"
      "office:master-styles>";
  EXPECT_EQ((std::vector<std::string>{"body", "top", "bottom"}),
            WordsOf(PackageKind::kOpenDocumentText, Odf(kText, "<text:p>body</text:p>", styles)));
}

TEST_F(OfficeReaderTest, OpenDocumentSpreadsheetAndPresentation) {
  const std::string sheet =
      "<office:spreadsheet><table:table table:name=\"Accounts\"><table:table-row><table:table-cell>"
      "<text:p>cell</text:p></table:table-cell></table:table-row></table:table></"
      "office:spreadsheet>";
  const std::string styles =
      "<office:master-styles><style:master-page><style:header><text:p>"
      "generated</text:p></style:header></style:master-page></office:master-styles>";
  EXPECT_EQ((std::vector<std::string>{"Accounts", "cell"}),
            WordsOf(PackageKind::kOpenDocumentOther,
                    Odf("application/vnd.oasis.opendocument.spreadsheet", sheet, styles)));
  const std::string slides =
      "<office:presentation><draw:page draw:name=\"page1\"><draw:frame><draw:text-box><text:p>"
      "slide</text:p></draw:text-box></draw:frame><presentation:notes xmlns:presentation=\"urn:"
      "oasis:names:tc:opendocument:xmlns:presentation:1.0\"><draw:frame><draw:text-box><text:p>"
      "spoken</text:p></draw:text-box></draw:frame></presentation:notes></draw:page>"
      "</office:presentation>";
  EXPECT_EQ((std::vector<std::string>{"slide", "spoken"}),
            WordsOf(PackageKind::kOpenDocumentOther,
                    Odf("application/vnd.oasis.opendocument.presentation", slides)));
}

TEST_F(OfficeReaderTest, UnreadableAndEncryptedPackages) {
  const std::string compound =
      std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0');
  const std::vector<ZipPart> encryptedOdf = {
      {"mimetype", "application/vnd.oasis.opendocument.text", true},
      {"META-INF/manifest.xml",
       "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
       "<manifest:file-entry manifest:full-path=\"content.xml\"><manifest:encryption-data/>"
       "</manifest:file-entry></manifest:manifest>"},
      {"content.xml", "\x01\x02 scrambled"}};
  struct Case {
    const char* what;
    PackageKind kind;
    std::string file;  // written as it is when parts is empty
    std::vector<ZipPart> parts;
    PackageOutcome outcome;
  } cases[] = {
      {"compound file", PackageKind::kWordprocessing, compound, {}, PackageOutcome::kEncrypted},
      {"plain text",
       PackageKind::kSpreadsheet,
       "just some words, no zip",
       {},
       PackageOutcome::kUnreadable},
      {"empty file", PackageKind::kPresentation, "", {}, PackageOutcome::kUnreadable},
      {"no main part",
       PackageKind::kWordprocessing,
       "",
       {{"other.xml", "<a/>"}},
       PackageOutcome::kUnreadable},
      {"encrypted OpenDocument", PackageKind::kOpenDocumentText, "", encryptedOdf,
       PackageOutcome::kEncrypted},
      {"main part not XML", PackageKind::kWordprocessing, "", Docx(""), PackageOutcome::kRead},
  };
  cases[5].parts[1].content = "no markup at all";
  for (const Case& c : cases) {
    const std::string path = dir_.File("bad.pkg");
    if (c.parts.empty()) {
      ASSERT_TRUE(testing::WriteFileBytes(path, c.file));
    } else {
      ASSERT_TRUE(testing::WriteZip(path, c.parts));
    }
    std::string text;
    EXPECT_EQ(c.outcome == PackageOutcome::kRead ? S_OK : E_ENGINE_READ,
              ReadFile(c.kind, path, &text))
        << c.what;
    EXPECT_EQ(c.outcome, reader_->Outcome()) << c.what;
    EXPECT_EQ("", text) << c.what;
  }
}

TEST_F(OfficeReaderTest, DamagedPartsGiveTheTextBeforeTheDamage) {
  struct Case {
    const char* what;
    std::string document;
    std::vector<std::string> words;
  } cases[] = {
      {"cut short",
       std::string("<w:document ") + kW + "><w:body>" + Paragraph({"sound"}) + "<w:p><w:r><w:t>cut",
       {"sound", "cut"}},
      {"not well formed",
       std::string("<w:document ") + kW + "><w:body>" + Paragraph({"first"}) + "<w:p></w:r>" +
           Paragraph({"after"}),
       {"first"}},
      {"a DTD ends the parse before any entity is declared",
       "<!DOCTYPE w:document [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
       "<w:document " +
           std::string(kW) + "><w:body>" + Paragraph({"&b;"}) + "</w:body></w:document>",
       {}},
      {"an external entity is not loaded",
       std::string("<w:document ") + kW + "><w:body>" + Paragraph({"&ext;", "x"}) +
           "</w:body></w:document>",
       {}},
  };
  for (const Case& c : cases) {
    std::vector<ZipPart> parts = Docx("");
    parts[1].content = c.document;
    std::string text;
    EXPECT_EQ(S_OK, Read(PackageKind::kWordprocessing, parts, &text)) << c.what;
    EXPECT_EQ(c.words, Words(text)) << c.what;
  }
}

TEST_F(OfficeReaderTest, TextIsCappedAtTheLimit) {
  std::string body;
  const std::string paragraph = Paragraph({std::string(1000, 'a')});
  while (body.size() < OfficeReader::kTextLimit + 2 * 1024 * 1024) body += paragraph;
  std::string text;
  ASSERT_EQ(S_OK, Read(PackageKind::kWordprocessing, Docx(body), &text));
  EXPECT_EQ(OfficeReader::kTextLimit, text.size());
  EXPECT_EQ(std::string(1000, 'a') + " ", text.substr(0, 1001));
}

TEST_F(OfficeReaderTest, EveryPackageFormatHasAKindAndNoOtherFormatDoes) {
  for (const DocumentFormat& format : kDocumentFormats) {
    PackageKind kind;
    EXPECT_EQ(format.reader == kPackageDocument,
              OfficeReader::KindOfName((std::string("name.") + format.extension).c_str(), &kind))
        << format.extension;
  }
  // A reader of every kind reads each file as its name says.
  const std::string path = dir_.File("Letter.DOCX");
  ASSERT_TRUE(testing::WriteZip(path, Docx(Paragraph({"named"}))));
  OfficeReader reader(Env::Default());
  ASSERT_EQ(S_OK, reader.OpenDocument(path.c_str(), 0, 0));
  EXPECT_EQ("named ", testing::ReadAllText(&reader, 100));
  reader.CloseDocument();
  const std::string renamed = dir_.File("Letter.odt");
  ASSERT_TRUE(testing::WriteZip(renamed, Docx(Paragraph({"named"}))));
  EXPECT_EQ(E_ENGINE_READ, reader.OpenDocument(renamed.c_str(), 0, 0));  // no OpenDocument content
}

}  // namespace
}  // namespace quorbix
