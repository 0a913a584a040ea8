// The document types the engine reads: for each file extension the reader that reads it
// and the bit of a build's document type mask that selects it. The directory scan and the
// index wizard's type boxes both read kDocumentFormats, so a new format is a reader and a
// row. Header only: the front end reads the table without linking the engine.
#pragma once

#include <climits>
#include <cstdint>
#include <string>

#include "engine/readers/document_limits.h"

namespace quorbix {

// The reader of a document, and the scratch list its record waits in during a build.
enum DocumentType : int32_t {
  kTextDocument = 0,
  kWordDocument = 1,
  kHtmlDocument = 2,
  kPackageDocument = 3,  // zip packages of XML: Office Open XML and OpenDocument
  kPdfDocument = 4,
  kNotIndexed = 5,
};
constexpr int kDocumentTypeCount = kNotIndexed;

// The bits of a build's document type mask; other bits are ignored.
constexpr int32_t kTextMask = 1;
constexpr int32_t kWordMask = 2;
constexpr int32_t kHtmlMask = 4;
constexpr int32_t kSheetsMask = 8;  // spreadsheets and presentations
constexpr int32_t kPdfMask = 16;

// The largest text or HTML file a build reads.
constexpr uint32_t kMaxTextFileSize = 3u << 20;  // 3 MiB

struct DocumentFormat {
  const char* extension;  // without its dot; matched ignoring ASCII case
  DocumentType reader;
  int32_t typeBit;
  uint32_t largestFile;  // bytes on disk; a larger file is passed over
};

// Within a type bit the commonest formats come first: the wizard names the first few.
inline constexpr DocumentFormat kDocumentFormats[] = {
    {"doc", kWordDocument, kWordMask, kMaxContainerSize},
    {"docx", kPackageDocument, kWordMask, kMaxContainerSize},
    {"odt", kPackageDocument, kWordMask, kMaxContainerSize},
    {"rtf", kWordDocument, kWordMask, kMaxContainerSize},
    {"dot", kWordDocument, kWordMask, kMaxContainerSize},
    {"docm", kPackageDocument, kWordMask, kMaxContainerSize},
    {"dotx", kPackageDocument, kWordMask, kMaxContainerSize},
    {"dotm", kPackageDocument, kWordMask, kMaxContainerSize},
    {"ott", kPackageDocument, kWordMask, kMaxContainerSize},
    {"xlsx", kPackageDocument, kSheetsMask, kMaxContainerSize},
    {"pptx", kPackageDocument, kSheetsMask, kMaxContainerSize},
    {"ods", kPackageDocument, kSheetsMask, kMaxContainerSize},
    {"odp", kPackageDocument, kSheetsMask, kMaxContainerSize},
    {"xlsm", kPackageDocument, kSheetsMask, kMaxContainerSize},
    {"pptm", kPackageDocument, kSheetsMask, kMaxContainerSize},
    {"pdf", kPdfDocument, kPdfMask, kMaxContainerSize},
    {"txt", kTextDocument, kTextMask, kMaxTextFileSize},
    {"text", kTextDocument, kTextMask, kMaxTextFileSize},
    {"htm", kHtmlDocument, kHtmlMask, kMaxTextFileSize},
    {"html", kHtmlDocument, kHtmlMask, kMaxTextFileSize},
};

// The format of the file called name (its last extension); null when none is read.
const DocumentFormat* FindDocumentFormat(const char* name);

// The extensions that typeBit selects, as ".a, .b, .c"; past limit of them the rest is
// "...".
inline std::string ExtensionList(int32_t typeBit, int limit = INT_MAX) {
  std::string list;
  int named = 0;
  for (const DocumentFormat& format : kDocumentFormats) {
    if (format.typeBit != typeBit) continue;
    if (!list.empty()) list += ", ";
    if (named++ == limit) return list + "...";
    list += std::string(".") + format.extension;
  }
  return list;
}

// The reader of the file called name (its last extension) when doctypes selects that
// format's type bit; kNotIndexed otherwise.
DocumentType ClassifyFile(const char* name, int32_t doctypes);

}  // namespace quorbix
