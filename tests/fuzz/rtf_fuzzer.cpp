// Feeds arbitrary bytes to the RTF reader's extraction, once with room for all of its text
// and once with a small cap, and aborts when the capped text is not the first units of the
// whole one, or when either outgrows its cap; then converts the text as the reader does.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/readers/text_decoder.h"
#include "engine/readers/rtf_text.h"
#include "engine/readers/unicode_text.h"

namespace quorbix {
namespace {

constexpr size_t kWholeCap = 1 << 20;
constexpr size_t kSmallCap = 37;

std::u16string Extract(const uint8_t* data, size_t size, size_t cap, bool* taken) {
  UnicodeText text(cap);
  *taken = RtfText::Extract(reinterpret_cast<const char*>(data), size, &text);
  if (text.Length() > cap) abort();
  std::u16string units;
  for (size_t i = 0; i < text.Length(); ++i) units.push_back(static_cast<char16_t>(text.At(i)));
  TextDecoder decoder;
  const char* ansi;
  size_t length;
  if (text.ToAnsi(&decoder, &ansi, &length) && length > 2 * text.Length()) abort();
  return units;
}

}  // namespace
}  // namespace quorbix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bool wholeTaken = false;
  bool smallTaken = false;
  const std::u16string whole = quorbix::Extract(data, size, quorbix::kWholeCap, &wholeTaken);
  const std::u16string small = quorbix::Extract(data, size, quorbix::kSmallCap, &smallTaken);
  if (wholeTaken != smallTaken) abort();
  if (whole.compare(0, small.size(), small) != 0) abort();
  if (small.size() < quorbix::kSmallCap && small.size() != whole.size()) abort();
  return 0;
}
