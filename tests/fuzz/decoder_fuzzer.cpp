// Feeds arbitrary bytes to the text decoder in each encoding and aborts when its text
// differs from a plain reading of the same bytes: UTF-8 by the table of well-formed byte
// sequences, one replacement character for each longest start of a sequence that could
// have been valid, UTF-16 unit by unit; every unit converted on its own. It also checks
// the choice of encoding for plain text against the same UTF-8 table, and lets the HTML
// choice (declarations included) run over the bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/ansi_code_page.h"
#include "engine/readers/text_decoder.h"

namespace quorbix {
namespace {

struct Row {
  uint8_t leadLow, leadHigh;
  uint8_t low[3], high[3];
  int length;
};

// The well-formed sequences beyond ASCII, by their first byte.
constexpr Row kRows[] = {
    {0xC2, 0xDF, {0x80}, {0xBF}, 2},
    {0xE0, 0xE0, {0xA0, 0x80}, {0xBF, 0xBF}, 3},
    {0xE1, 0xEC, {0x80, 0x80}, {0xBF, 0xBF}, 3},
    {0xED, 0xED, {0x80, 0x80}, {0x9F, 0xBF}, 3},
    {0xEE, 0xEF, {0x80, 0x80}, {0xBF, 0xBF}, 3},
    {0xF0, 0xF0, {0x90, 0x80, 0x80}, {0xBF, 0xBF, 0xBF}, 4},
    {0xF1, 0xF3, {0x80, 0x80, 0x80}, {0xBF, 0xBF, 0xBF}, 4},
    {0xF4, 0xF4, {0x80, 0x80, 0x80}, {0x8F, 0xBF, 0xBF}, 4},
};

// The UTF-16 units of data read as UTF-8; *valid says whether it was well-formed and
// *multiByte whether it held a sequence beyond ASCII.
std::vector<uint16_t> Utf8Units(const uint8_t* data, size_t size, bool* valid, bool* multiByte) {
  std::vector<uint16_t> units;
  *valid = true;
  *multiByte = false;
  for (size_t i = 0; i < size;) {
    if (data[i] < 0x80) {
      units.push_back(data[i++]);
      continue;
    }
    const Row* row = nullptr;
    for (const Row& r : kRows) {
      if (data[i] >= r.leadLow && data[i] <= r.leadHigh) row = &r;
    }
    if (row == nullptr) {
      *valid = false;
      units.push_back(0xFFFD);
      ++i;
      continue;
    }
    int k = 1;
    while (k < row->length && i + k < size && data[i + k] >= row->low[k - 1] &&
           data[i + k] <= row->high[k - 1]) {
      ++k;
    }
    if (k < row->length) {
      *valid = false;
      units.push_back(0xFFFD);
      i += static_cast<size_t>(k);
      continue;
    }
    uint32_t cp = data[i] & (row->length == 2 ? 0x1F : row->length == 3 ? 0x0F : 0x07);
    for (int j = 1; j < row->length; ++j) cp = (cp << 6) | (data[i + j] & 0x3F);
    if (cp >= 0x10000) {
      units.push_back(static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      units.push_back(static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<uint16_t>(cp));
    }
    *multiByte = true;
    i += static_cast<size_t>(row->length);
  }
  return units;
}

std::string Convert(const std::vector<uint16_t>& units, bool markup) {
  std::string text;
  for (uint16_t unit : units) {
    char c = Windows1252FromUnit(unit);
    const unsigned char b = static_cast<unsigned char>(c);
    if (markup && unit >= 0x80 &&
        (b < 0x20 || c == '<' || c == '>' || c == '&' || c == ';' || c == '-' || c == '!')) {
      c = ' ';
    }
    text += c;
  }
  return text;
}

}  // namespace
}  // namespace quorbix

// Input: one byte that chooses the encoding and markup, then the document.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorbix;
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const uint8_t* doc = data + 1;
  const size_t docSize = size - 1;
  const char* bytes = reinterpret_cast<const char*>(doc);
  const bool markup = (mode & 4) != 0;

  bool valid;
  bool multiByte;
  std::vector<uint16_t> units = Utf8Units(doc, docSize, &valid, &multiByte);
  if (TextDecoder::IsMultiByteUtf8(bytes, docSize) != (valid && multiByte)) abort();
  const TextDecoder::Choice text = TextDecoder::ForText(bytes, docSize);
  const bool marked = docSize >= 2 && ((doc[0] == 0xFF && doc[1] == 0xFE) ||
                                       (doc[0] == 0xFE && doc[1] == 0xFF) ||
                                       (docSize >= 3 && doc[0] == 0xEF && doc[1] == 0xBB &&
                                        doc[2] == 0xBF));
  if (!marked && (text.encoding == TextEncoding::kUtf8) != (valid && multiByte)) abort();
  const TextDecoder::Choice html = TextDecoder::ForHtml(bytes, docSize);
  if (marked && (html.encoding != text.encoding || html.markLength != text.markLength)) abort();

  TextDecoder decoder;
  const char* out;
  size_t length;
  // The encodings in turn, then the HTML choice as the reader would make it.
  const TextEncoding encodings[] = {TextEncoding::kAnsi, TextEncoding::kUtf8,
                                    TextEncoding::kUtf16LE, TextEncoding::kUtf16BE};
  const TextEncoding forced = encodings[mode & 3];
  if (!decoder.Decode(bytes, docSize, {forced, 0}, markup, &out, &length)) abort();
  std::string expected;
  if (forced == TextEncoding::kAnsi) {
    expected.assign(bytes, docSize);
  } else if (forced == TextEncoding::kUtf8) {
    expected = Convert(units, markup);
  } else {
    std::vector<uint16_t> wide;
    for (size_t i = 0; i + 1 < docSize; i += 2) {
      wide.push_back(forced == TextEncoding::kUtf16LE
                         ? static_cast<uint16_t>(doc[i] | (doc[i + 1] << 8))
                         : static_cast<uint16_t>((doc[i] << 8) | doc[i + 1]));
    }
    if (docSize % 2 != 0) wide.push_back(0xFFFD);
    expected = Convert(wide, markup);
  }
  if (std::string(out, length) != expected) abort();
  if (!decoder.Decode(bytes, docSize, html, true, &out, &length)) abort();
  return 0;
}
