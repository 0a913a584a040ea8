// OpenDocument content through the streaming parse and the OpenDocument text handler,
// without the zip around it so that the fuzzer reaches the markup. The first byte of an
// input chooses the handler's options and the size of the pieces the part arrives in;
// the rest is the part. The text must not depend on how the part was cut into pieces
// (beyond where a broken part ends), must stay within the limit and must be valid UTF-8
// (the parse's own output).
#include <cstdint>
#include <string>

#include "engine/readers/open_document_text.h"
#include "engine/readers/package_text.h"
#include "engine/readers/text_decoder.h"
#include "engine/readers/xml_stream.h"

namespace quorbix {
namespace {

constexpr size_t kLimit = 4096;

std::string Parse(const std::string& part, size_t piece, OpenDocumentText::Options options,
                  XmlResult* result) {
  PackageText text(kLimit);
  OpenDocumentText handler(&text, options);
  XmlStream stream(&handler);
  for (size_t at = 0; at < part.size(); at += piece) {
    if (!stream.Take(part.data() + at, std::min(piece, part.size() - at))) break;
  }
  *result = stream.Finish();
  return text.Utf8();
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace
}  // namespace quorbix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorbix;
  if (size == 0) return 0;
  const std::string part(reinterpret_cast<const char*>(data) + 1, size - 1);
  OpenDocumentText::Options options;
  options.masterPagesOnly = (data[0] & 1) != 0;
  options.sheetNames = (data[0] & 2) != 0;
  const size_t piece = 1 + (data[0] >> 2);
  XmlResult whole;
  XmlResult pieces;
  const std::string text = Parse(part, part.size() + 1, options, &whole);
  const std::string cut = Parse(part, piece, options, &pieces);
  if (pieces != whole) abort();
  if (whole == XmlResult::kBroken) {
    // Expat hands over character data as far as its buffer reaches, so a part cut short
    // by an error (say "y]]>") may yield more of the text before it when it came in pieces.
    if (!StartsWith(cut, text) && !StartsWith(text, cut)) abort();
  } else if (cut != text) {
    abort();
  }
  if (text.size() > kLimit) abort();
  if (!text.empty() && !TextDecoder::IsMultiByteUtf8(text.data(), text.size())) {
    // Valid UTF-8 without a multi-byte sequence is ASCII.
    for (unsigned char c : text) {
      if (c >= 0x80) abort();
    }
  }
  return 0;
}
