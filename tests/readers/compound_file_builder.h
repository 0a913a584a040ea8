// Writes small compound files for the readers' tests: streams below 4096 bytes in the
// mini stream and the others in sectors of their own, with as many allocation table
// sectors as asked for (more than 109 puts the rest in DIFAT sectors), and says where
// each part went so that a test can damage it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorbix {
namespace testing {

struct CompoundStream {
  std::string name;
  std::string data;
};

struct CompoundLayout {
  std::string bytes;
  uint32_t firstFatSector = 0;
  uint32_t fatSectors = 0;
  uint32_t firstDifatSector = 0;
  uint32_t difatSectors = 0;
  uint32_t directorySector = 0;  // one sector: up to four entries
  uint32_t miniFatSector = 0;
  uint32_t firstMiniStreamSector = 0;
  std::vector<uint32_t> streamStart;  // by stream: a sector, or a mini sector when small

  // The byte offset of sector n.
  static size_t SectorOffset(uint32_t n) { return (size_t{n} + 1) * 512; }
  // The byte offset of FAT entry n.
  size_t FatEntryOffset(uint32_t n) const { return SectorOffset(firstFatSector) + 4 * size_t{n}; }
  // The byte offset of directory entry n (0 is the root).
  size_t EntryOffset(uint32_t n) const { return SectorOffset(directorySector) + 128 * size_t{n}; }
  void Put32(size_t at, uint32_t value);
};

// A version 3 compound file of up to three streams, children of the root storage, with at
// least fatSectors FAT sectors (more when its sectors need them).
CompoundLayout BuildCompoundFile(const std::vector<CompoundStream>& streams,
                                 uint32_t fatSectors = 1);

}  // namespace testing
}  // namespace quorbix
