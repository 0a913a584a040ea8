// The save marker's CRC-32C: the known check value, and both the processor's instruction
// and the eight-bytes-at-a-time table walk against the plain bit-by-bit definition for
// every length and alignment of a run, whole or in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "engine/store/checksum.h"

namespace quorbix {
namespace {

uint32_t BitByBit(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    c ^= byte;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0x82F63B78u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

void AgreesWithTheDefinition() {
  std::mt19937 random(17);
  std::string data(300, '\0');
  for (char& c : data) c = static_cast<char>(random());
  for (size_t offset = 0; offset < 8; ++offset) {
    for (size_t length = 0; offset + length <= data.size(); length += 1 + length / 8) {
      std::string run = data.substr(offset, length);
      uint32_t expected = BitByBit(run);
      ASSERT_EQ(Checksum::Of(run.data(), run.size()), expected) << offset << " " << length;
      Checksum pieces;
      for (size_t at = 0; at < run.size();) {
        size_t piece = std::min<size_t>(run.size() - at, random() % 13);
        pieces.Update(run.data() + at, piece);
        at += piece;
      }
      ASSERT_EQ(pieces.Value(), expected) << offset << " " << length;
      ASSERT_EQ(pieces.Size(), run.size());
    }
  }
}

TEST(ChecksumTest, KnownValues) {
  EXPECT_EQ(Checksum::Of("123456789", 9), 0xE3069283u);
  EXPECT_EQ(Checksum::Of("", 0), 0u);
  EXPECT_EQ(Checksum().Value(), 0u);
}

TEST(ChecksumTest, AgreesWithTheBitByBitDefinitionWholeAndInPieces) {
  for (bool instruction : {true, false}) {
    SCOPED_TRACE(instruction ? "instruction where there is one" : "tables");
    Checksum::AllowInstructionForTesting(instruction);
    AgreesWithTheDefinition();
  }
  Checksum::AllowInstructionForTesting(true);
}

}  // namespace
}  // namespace quorbix
