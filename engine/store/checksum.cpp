#include "engine/store/checksum.h"

namespace quorbix {

namespace {

// Eight tables, so that the bytes are taken eight at a time: a save checks every byte it
// wrote again before it vouches for it, and that must cost little beside the writing.
struct Tables {
  uint32_t t[8][256];
  Tables() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i) {
      for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
  }
};

const Tables& CrcTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

void Checksum::Update(const void* data, size_t size) {
  const Tables& tables = CrcTables();
  const auto* p = static_cast<const unsigned char*>(data);
  uint32_t c = state_;
  size_ += size;
  while (size >= 8) {
    // Little-endian on both builds, as the index files themselves.
    uint32_t low = c ^ (static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                        static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
    c = tables.t[7][low & 0xFF] ^ tables.t[6][(low >> 8) & 0xFF] ^
        tables.t[5][(low >> 16) & 0xFF] ^ tables.t[4][low >> 24] ^ tables.t[3][p[4]] ^
        tables.t[2][p[5]] ^ tables.t[1][p[6]] ^ tables.t[0][p[7]];
    p += 8;
    size -= 8;
  }
  while (size-- > 0) c = tables.t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
  state_ = c;
}

uint32_t Checksum::Of(const void* data, size_t size) {
  Checksum sum;
  sum.Update(data, size);
  return sum.Value();
}

}  // namespace quorbix
