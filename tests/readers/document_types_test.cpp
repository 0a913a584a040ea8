#include "engine/readers/document_types.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/platform/ascii_case.h"

namespace quorbix {
namespace {

TEST(DocumentTypesTest, ClassificationByExtensionAndMask) {
  struct Case {
    int32_t doctypes;
    const char* name;
    DocumentType type;
  } cases[] = {
      {kTextMask, "notes.TXT", kTextDocument},
      {kTextMask, "a.text", kTextDocument},
      {kTextMask, "page.htm", kNotIndexed},
      {kTextMask, "letter.doc", kNotIndexed},
      {kWordMask | kHtmlMask, "page.html", kHtmlDocument},
      {kWordMask | kHtmlMask, "letter.doc", kWordDocument},
      {kWordMask | kHtmlMask, "LETTER.Doc", kWordDocument},
      {kWordMask, "memo.DOT", kWordDocument},
      {kWordMask, "letter.rtf", kWordDocument},
      {kTextMask | kHtmlMask, "letter.rtf", kNotIndexed},
      {kWordMask | kHtmlMask, "notes.txt", kNotIndexed},
      {7, "archive.tar.htm", kHtmlDocument},
      {7, "README", kNotIndexed},
      {7, ".profile", kNotIndexed},
      {7, ".txt", kTextDocument},
      {7, "name.", kNotIndexed},
      {7, "report.docx", kPackageDocument},
      {kWordMask, "REPORT.DOTM", kPackageDocument},
      {kWordMask, "letter.odt", kPackageDocument},
      {kWordMask, "budget.xlsx", kNotIndexed},
      {kSheetsMask, "budget.xlsx", kPackageDocument},
      {kSheetsMask, "slides.odp", kPackageDocument},
      {kSheetsMask, "letter.docx", kNotIndexed},
      {kPdfMask, "manual.pdf", kPdfDocument},
      {kPdfMask, "SCAN.PDF", kPdfDocument},
      {kWordMask | kSheetsMask, "manual.pdf", kNotIndexed},
      {kPdfMask, "letter.docx", kNotIndexed},
      {kTextMask | kHtmlMask, "slides.pptx", kNotIndexed},
      {0x20 | 0x40, "letter.docx", kNotIndexed},
      {7, "report.docx.zip", kNotIndexed},
      {7, "notes.txt.bak", kNotIndexed},
      {7, "page.ht", kNotIndexed},
      {kTextMask | 0x7FFFFFE0, "a.txt", kTextDocument},  // other bits are ignored
      {kTextMask | 0x7FFFFFE0, "a.doc", kNotIndexed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyFile(c.name, c.doctypes), c.type) << c.name << " with " << c.doctypes;
  }
}

TEST(DocumentTypesTest, EachExtensionHasOneRowWithOneTypeBitAndAReader) {
  std::set<std::string> extensions;
  for (const DocumentFormat& format : kDocumentFormats) {
    std::string folded;
    for (const char* c = format.extension; *c != '\0'; ++c) {
      folded += static_cast<char>(AsciiLower(*c));
    }
    EXPECT_TRUE(extensions.insert(folded).second) << format.extension << " has two rows";
    EXPECT_EQ(format.typeBit & (format.typeBit - 1), 0) << format.extension;
    EXPECT_NE(format.typeBit, 0) << format.extension;
    EXPECT_NE(format.reader, kNotIndexed) << format.extension;
  }
}

}  // namespace
}  // namespace quorbix
