// Feeds arbitrary bytes to the compound file reader and the Word document reader over it:
// every stream the Word reader looks for is read, and the text is extracted once with room
// for all of it and once with a small cap; aborts when the capped text is not the first
// units of the whole one or when the two extractions disagree on what the document is.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/readers/compound_file.h"
#include "engine/readers/unicode_text.h"
#include "engine/readers/word_binary_text.h"

namespace quorbix {
namespace {

constexpr size_t kWholeCap = 1 << 20;
constexpr size_t kSmallCap = 23;

std::u16string Extract(const CompoundFile& file, size_t cap, Extraction* extraction) {
  UnicodeText text(cap);
  *extraction = WordBinaryText::Extract(file, &text);
  if (text.Length() > cap) abort();
  std::u16string units;
  for (size_t i = 0; i < text.Length(); ++i) units.push_back(static_cast<char16_t>(text.At(i)));
  return units;
}

}  // namespace
}  // namespace quorbix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorbix;
  // A buffer of the input's own size, so that the sanitizer sees any read beyond it.
  std::vector<char> bytes(data, data + size);
  CompoundFile file;
  if (!file.Open(bytes.data(), bytes.size())) return 0;
  std::vector<char> stream;
  for (const char* name : {"WordDocument", "1Table", "0Table", "Data"}) {
    if (file.ReadStream(name, &stream) && stream.size() > size) abort();
  }
  Extraction whole;
  Extraction small;
  const std::u16string wholeText = Extract(file, kWholeCap, &whole);
  const std::u16string smallText = Extract(file, kSmallCap, &small);
  if (whole != small) abort();
  if (wholeText.compare(0, smallText.size(), smallText) != 0) abort();
  if (smallText.size() < kSmallCap && smallText.size() != wholeText.size()) abort();
  return 0;
}
