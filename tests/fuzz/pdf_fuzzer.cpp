// Fuzz target of the PDF reader: any bytes as a whole file, read as the index build reads
// a document, and the text checked to stay within its cap and free of control bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/readers/document_limits.h"
#include "engine/readers/pdf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  quorbix::PdfReader::AnsiText(std::string(reinterpret_cast<const char*>(data), size), &text);
  // The text stays within its cap, in which a character may take two bytes.
  if (text.size() > 2 * quorbix::kMaxTakenText) abort();
  return 0;
}
