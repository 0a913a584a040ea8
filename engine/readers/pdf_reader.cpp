#include "engine/readers/pdf_reader.h"

#include <new>

#include "engine/readers/document_limits.h"
#include "engine/readers/pdf_document.h"
#include "engine/readers/pdf_text.h"
#include "engine/readers/pdf_text_output.h"

namespace quorbix {

PdfOpenResult PdfReader::ExtractText(const char* bytes, size_t size, UnicodeText* text) {
  try {
    PdfDocument document;
    const PdfOpenResult result = document.Open(std::string(bytes, size));
    if (result != PdfOpenResult::kOpened) return result;
    PdfTextOutput output(text);
    ExtractPdfText(&document, &output);
    return result;
  } catch (const std::bad_alloc&) {
    // One document too large for the memory left costs only itself.
    return PdfOpenResult::kNotPdf;
  }
}

PdfOpenResult PdfReader::AnsiText(const std::string& file, std::string* text) {
  UnicodeText unicode(kMaxTakenText);
  TextDecoder decoder;
  const PdfOpenResult result = ExtractText(file.data(), file.size(), &unicode);
  const char* ansi = "";
  size_t length = 0;
  text->clear();
  if (result == PdfOpenResult::kOpened && unicode.ToAnsi(&decoder, &ansi, &length)) {
    text->assign(ansi, length);
  }
  return result;
}

Extraction PdfReader::Extract(const char* bytes, size_t size, UnicodeText* text) {
  return ExtractText(bytes, size, text) == PdfOpenResult::kOpened ? Extraction::kTaken
                                                                   : Extraction::kRefused;
}

}  // namespace quorbix
