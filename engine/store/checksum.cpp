#include "engine/store/checksum.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <nmmintrin.h>
#define QUORBIX_CRC_INSTRUCTION 1
#endif

namespace quorbix {

namespace {

constexpr uint32_t kPolynomial = 0x82F63B78u;  // CRC-32C (Castagnoli), bits reversed

bool g_instructionAllowed = true;

// Eight tables, so that machines without the processor's CRC instruction still take the
// bytes eight at a time.
struct Tables {
  uint32_t t[8][256];
  Tables() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? kPolynomial ^ (c >> 1) : c >> 1;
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

uint32_t UpdateByTables(uint32_t c, const unsigned char* p, size_t size) {
  const Tables& tables = CrcTables();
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
  return c;
}

#ifdef QUORBIX_CRC_INSTRUCTION
// The processor's own CRC-32C: a save checks every byte it wrote again before it vouches
// for it, and that must cost little beside the writing.
__attribute__((target("sse4.2"))) uint32_t UpdateByInstruction(uint32_t c, const unsigned char* p,
                                                                size_t size) {
  uint64_t wide = c;
  while (size >= 8) {
    uint64_t word;
    memcpy(&word, p, sizeof(word));
    wide = _mm_crc32_u64(wide, word);
    p += 8;
    size -= 8;
  }
  c = static_cast<uint32_t>(wide);
  while (size-- > 0) c = _mm_crc32_u8(c, *p++);
  return c;
}

bool HasInstruction() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.2") != 0;
  }();
  return has;
}
#endif

}  // namespace

void Checksum::Update(const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  size_ += size;
#ifdef QUORBIX_CRC_INSTRUCTION
  if (g_instructionAllowed && HasInstruction()) {
    state_ = UpdateByInstruction(state_, p, size);
    return;
  }
#endif
  state_ = UpdateByTables(state_, p, size);
}

uint32_t Checksum::Of(const void* data, size_t size) {
  Checksum sum;
  sum.Update(data, size);
  return sum.Value();
}

void Checksum::AllowInstructionForTesting(bool allowed) { g_instructionAllowed = allowed; }

}  // namespace quorbix
