// The text of a PDF document's pages in page order: the page tree walked from the
// catalog with inherited resources, each page's content streams run for their text.
#pragma once

#include <cstddef>

#include "engine/readers/pdf_document.h"
#include "engine/readers/pdf_text_output.h"

namespace quorbix {

// Pages taken from one document, at most; page tree nodes nested deeper are passed over.
constexpr size_t kMaxPdfPages = 100000;
constexpr int kMaxPdfTreeDepth = 64;

// Appends the text of every page of document, in order, to output until it is full.
void ExtractPdfText(PdfDocument* document, PdfTextOutput* output);

}  // namespace quorbix
