#include "tests/support/cff_writer.h"

namespace quorbix {
namespace testing {

namespace {

void Card(std::string* out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An INDEX with one-byte offsets when they fit, else four-byte ones.
std::string Index(const std::vector<std::string>& objects) {
  std::string out;
  Card(&out, static_cast<uint32_t>(objects.size()), 2);
  if (objects.empty()) return out;
  size_t total = 1;
  for (const std::string& o : objects) total += o.size();
  const int offsetSize = total <= 0xFF ? 1 : 4;
  out.push_back(static_cast<char>(offsetSize));
  uint32_t offset = 1;
  Card(&out, offset, offsetSize);
  for (const std::string& o : objects) {
    offset += static_cast<uint32_t>(o.size());
    Card(&out, offset, offsetSize);
  }
  for (const std::string& o : objects) out += o;
  return out;
}

// A dictionary integer in its five-byte form, so that offsets keep their size.
std::string Integer(uint32_t value) {
  std::string out(1, static_cast<char>(29));
  Card(&out, value, 4);
  return out;
}

std::string TopDictionary(const CffFont& font, uint32_t charset, uint32_t encoding,
                          uint32_t charStrings) {
  std::string dict;
  if (font.cidKeyed) dict += Integer(391) + Integer(392) + Integer(0) + "\x0C\x1E";
  dict += Integer(charset) + "\x0F";
  dict += Integer(encoding) + "\x10";
  dict += Integer(charStrings) + "\x11";
  return dict;
}

}  // namespace

std::string WriteCff(const CffFont& font) {
  const std::string header("\x01\x00\x04\x04", 4);
  const std::string names = Index({"Test"});
  const std::string strings = Index(font.strings);
  const std::string globalSubrs = Index({});
  std::vector<std::string> glyphs(font.charset.size() + 1, std::string(1, '\x0E'));  // endchar
  const std::string charStrings = Index(glyphs);
  std::string charset(1, '\0');  // format 0
  for (uint16_t sid : font.charset) Card(&charset, sid, 2);
  std::string encoding(
      1, static_cast<char>((font.ranges ? 1 : 0) | (font.supplements.empty() ? 0 : 0x80)));
  const size_t count = font.ranges ? font.codes.size() / 2 : font.codes.size();
  encoding.push_back(static_cast<char>(count));
  for (uint8_t code : font.codes) encoding.push_back(static_cast<char>(code));
  if (!font.supplements.empty()) {
    encoding.push_back(static_cast<char>(font.supplements.size()));
    for (const auto& s : font.supplements) {
      encoding.push_back(static_cast<char>(s.first));
      Card(&encoding, s.second, 2);
    }
  }
  // The top dictionary's size does not depend on the offsets it holds.
  const size_t topSize = Index({TopDictionary(font, 0, 0, 0)}).size();
  const uint32_t charStringsAt = static_cast<uint32_t>(header.size() + names.size() + topSize +
                                                       strings.size() + globalSubrs.size());
  const uint32_t charsetAt = charStringsAt + static_cast<uint32_t>(charStrings.size());
  const uint32_t encodingAt = font.encodingOffset >= 0
                                  ? static_cast<uint32_t>(font.encodingOffset)
                                  : charsetAt + static_cast<uint32_t>(charset.size());
  const std::string top = Index({TopDictionary(font, charsetAt, encodingAt, charStringsAt)});
  return header + names + top + strings + globalSubrs + charStrings + charset + encoding;
}

}  // namespace testing
}  // namespace quorbix
