// A compound file ([MS-CFB], the container of Word 97-2003 documents) held in memory:
// its header, allocation tables and directory, and the streams of its root storage by
// name. Every sector number, chain and size is checked against the file: a chain that
// loops or leaves the file, a directory that never ends and a size past the file's end
// make the file, or that stream, unreadable rather than read out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorbix {

class CompoundFile {
 public:
  CompoundFile() = default;

  // Whether data[0, size) begins as a compound file does, damaged or not.
  static bool HasSignature(const char* data, size_t size);
  // Reads the structure of the compound file in data[0, size), which must outlive this
  // object's use; false when it is no compound file or its structure is damaged.
  bool Open(const char* data, size_t size);
  // Copies the stream called name (ASCII, any case) among the root storage's children
  // into *out; false when there is none, it is damaged or memory ran out.
  bool ReadStream(const char* name, std::vector<char>* out) const;
  // Whether the root storage has a stream called name.
  bool HasStream(const char* name) const;

 private:
  struct Entry {
    char16_t name[32];
    uint32_t nameUnits = 0;  // without the terminator
    uint8_t type = 0;
    uint32_t left = 0;
    uint32_t right = 0;
    uint32_t child = 0;
    uint32_t start = 0;
    uint64_t size = 0;
  };

  // The sector numbers of the chain from start in table: its first needed ones, or with
  // needed 0 all of them up to its end mark. False when the chain leaves the table,
  // loops, or ends before needed.
  static bool FollowChain(const std::vector<uint32_t>& table, uint32_t start, size_t needed,
                          std::vector<uint32_t>* chain);
  // Copies size bytes of the chain from start in the file's own sectors.
  bool ReadSectors(uint32_t start, uint64_t size, std::vector<char>* out) const;
  bool ReadFat();
  bool ReadDirectory();
  bool ReadMiniStream();
  // The directory entry of the root's child called name; null when there is none.
  const Entry* FindChild(const char* name) const;

  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
  uint32_t sectorShift_ = 9;
  uint32_t sectorCount_ = 0;  // sectors that begin within the file
  bool version3_ = true;
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> miniFat_;
  std::vector<char> miniStream_;
  std::vector<Entry> entries_;
};

}  // namespace quorbix
