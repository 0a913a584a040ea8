#include "engine/store/word_fold.h"

namespace quorbix {

namespace {

// The length of the valid UTF-8 sequence at p and its character, or 0 when p begins none.
size_t DecodeUtf8(const unsigned char* p, uint32_t* c) {
  const unsigned char lead = p[0];
  size_t length;
  uint32_t value;
  uint32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;  // the zero byte stops here too
    value = (value << 6) | (p[i] & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) return 0;
  *c = value;
  return length;
}

size_t Utf8Length(uint32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

void EncodeUtf8(uint32_t c, size_t length, unsigned char* out) {
  static const unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  for (size_t i = length - 1; i > 0; --i, c >>= 6) out[i] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  out[0] = static_cast<unsigned char>(kLead[length] | c);
}

}  // namespace

size_t FoldUtf8Character(const unsigned char* p, unsigned char out[4]) {
  uint32_t c = 0;
  const size_t length = DecodeUtf8(p, &c);
  if (length == 0) {
    out[0] = p[0];
    return 1;
  }
  const uint32_t lower = WordRules::LowerCharacter(c);
  if (lower != c && Utf8Length(lower) == length) {
    EncodeUtf8(lower, length, out);
  } else {
    for (size_t i = 0; i < length; ++i) out[i] = p[i];
  }
  return length;
}

}  // namespace quorbix
