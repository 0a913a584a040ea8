// The CRC-32 of a run of bytes (the polynomial of zip and PNG), taken piece by piece, so
// that a save can vouch for the files it wrote and a load can tell whether they are still
// those files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorbix {

class Checksum {
 public:
  Checksum() = default;
  virtual ~Checksum() = default;

  // Adds size bytes of data to the run.
  void Update(const void* data, size_t size);
  // The CRC-32 of every byte added so far (0 for none).
  uint32_t Value() const { return ~state_; }
  // Bytes added so far.
  uint64_t Size() const { return size_; }

  // The CRC-32 of size bytes of data on their own.
  static uint32_t Of(const void* data, size_t size);

 private:
  uint32_t state_ = 0xFFFFFFFFu;
  uint64_t size_ = 0;
};

}  // namespace quorbix
