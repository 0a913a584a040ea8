// The CRC-32C (Castagnoli) of a run of bytes, taken piece by piece, so that a save can
// vouch for the files it wrote and a load can tell whether they are still those files.
// The processor's CRC instruction takes it where there is one, tables elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorbix {

class Checksum {
 public:
  Checksum() = default;
  ~Checksum() = default;

  // Adds size bytes of data to the run.
  void Update(const void* data, size_t size);
  // The CRC-32C of every byte added so far (0 for none).
  uint32_t Value() const { return ~state_; }
  // Bytes added so far.
  uint64_t Size() const { return size_; }

  // The CRC-32C of size bytes of data on their own.
  static uint32_t Of(const void* data, size_t size);
  // Whether the processor's CRC instruction may be used (tests only: both ways must agree).
  static void AllowInstructionForTesting(bool allowed);

 private:
  uint32_t state_ = 0xFFFFFFFFu;
  uint64_t size_ = 0;
};

}  // namespace quorbix
