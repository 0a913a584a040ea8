#include "tests/readers/compound_file_builder.h"

namespace quorbix {
namespace testing {

namespace {

constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kFatMark = 0xFFFFFFFD;
constexpr uint32_t kDifatMark = 0xFFFFFFFC;

void Put16(std::string* s, size_t at, uint16_t v) {
  (*s)[at] = static_cast<char>(v & 0xFF);
  (*s)[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string* s, size_t at, uint32_t v) {
  Put16(s, at, static_cast<uint16_t>(v & 0xFFFF));
  Put16(s, at + 2, static_cast<uint16_t>(v >> 16));
}

uint32_t SectorsFor(size_t bytes, size_t unit) {
  return static_cast<uint32_t>((bytes + unit - 1) / unit);
}

void PutEntry(std::string* s, size_t at, const std::string& name, uint8_t type, uint32_t right,
              uint32_t child, uint32_t start, uint32_t size) {
  for (size_t k = 0; k < name.size(); ++k) Put16(s, at + 2 * k, static_cast<unsigned char>(name[k]));
  Put16(s, at + 0x40, static_cast<uint16_t>(2 * (name.size() + 1)));
  (*s)[at + 0x42] = static_cast<char>(type);
  (*s)[at + 0x43] = 1;  // black
  Put32(s, at + 0x44, 0xFFFFFFFF);
  Put32(s, at + 0x48, right);
  Put32(s, at + 0x4C, child);
  Put32(s, at + 0x74, start);
  Put32(s, at + 0x78, size);
}

}  // namespace

void CompoundLayout::Put32(size_t at, uint32_t value) { testing::Put32(&bytes, at, value); }

CompoundLayout BuildCompoundFile(const std::vector<CompoundStream>& streams, uint32_t fatSectors) {
  // Enough FAT sectors for every sector of the file, the FAT's own included.
  size_t sectors = 8;
  for (const CompoundStream& stream : streams) sectors += SectorsFor(stream.data.size(), kSectorSize);
  while (size_t{fatSectors} * (kSectorSize / 4) < sectors + fatSectors + fatSectors / 127 + 1) {
    ++fatSectors;
  }
  CompoundLayout layout;
  // Sectors in order: FAT, DIFAT, directory, mini FAT, mini stream, large streams.
  std::string mini;
  std::vector<uint32_t> bigSectors;
  uint32_t next = 0;
  layout.firstFatSector = next;
  layout.fatSectors = fatSectors;
  next += fatSectors;
  const uint32_t perDifat = kSectorSize / 4 - 1;
  layout.difatSectors = fatSectors > 109 ? SectorsFor(fatSectors - 109, perDifat) : 0;
  layout.firstDifatSector = layout.difatSectors > 0 ? next : kEndOfChain;
  next += layout.difatSectors;
  layout.directorySector = next++;
  layout.miniFatSector = next++;
  for (const CompoundStream& stream : streams) {
    if (stream.data.size() < 4096) {
      layout.streamStart.push_back(static_cast<uint32_t>(mini.size() / 64));
      mini += stream.data;
      mini.resize(SectorsFor(mini.size(), 64) * 64, '\0');
      bigSectors.push_back(0);
    } else {
      layout.streamStart.push_back(0);
      bigSectors.push_back(SectorsFor(stream.data.size(), kSectorSize));
    }
  }
  layout.firstMiniStreamSector = next;
  const uint32_t miniSectors = SectorsFor(mini.size(), kSectorSize);
  next += miniSectors;
  for (size_t i = 0; i < streams.size(); ++i) {
    if (bigSectors[i] == 0) continue;
    layout.streamStart[i] = next;
    next += bigSectors[i];
  }
  const uint32_t total = next;

  std::string& s = layout.bytes;
  s.assign(kSectorSize * (size_t{total} + 1), '\0');
  // The header.
  const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  for (int i = 0; i < 8; ++i) s[i] = static_cast<char>(signature[i]);
  Put16(&s, 0x18, 0x3E);
  Put16(&s, 0x1A, 3);
  Put16(&s, 0x1C, 0xFFFE);
  Put16(&s, 0x1E, 9);
  Put16(&s, 0x20, 6);
  Put32(&s, 0x2C, fatSectors);
  Put32(&s, 0x30, layout.directorySector);
  Put32(&s, 0x38, 4096);
  Put32(&s, 0x3C, layout.miniFatSector);
  Put32(&s, 0x40, 1);
  Put32(&s, 0x44, layout.firstDifatSector);
  Put32(&s, 0x48, layout.difatSectors);
  for (uint32_t i = 0; i < 109; ++i) Put32(&s, 0x4C + 4 * i, i < fatSectors ? i : kFreeSector);
  // DIFAT sectors name the FAT sectors beyond the header's 109.
  for (uint32_t d = 0; d < layout.difatSectors; ++d) {
    const size_t at = CompoundLayout::SectorOffset(layout.firstDifatSector + d);
    for (uint32_t k = 0; k < perDifat; ++k) {
      const uint32_t fat = 109 + d * perDifat + k;
      Put32(&s, at + 4 * k, fat < fatSectors ? fat : kFreeSector);
    }
    Put32(&s, at + 4 * perDifat, d + 1 < layout.difatSectors ? layout.firstDifatSector + d + 1
                                                            : kEndOfChain);
  }
  // The FAT: every entry free but those of the chains.
  for (uint32_t n = 0; n < fatSectors * (kSectorSize / 4); ++n) {
    layout.Put32(layout.FatEntryOffset(n), kFreeSector);
  }
  auto chain = [&layout](uint32_t first, uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) {
      layout.Put32(layout.FatEntryOffset(first + k), k + 1 < count ? first + k + 1 : kEndOfChain);
    }
  };
  for (uint32_t n = 0; n < fatSectors; ++n) layout.Put32(layout.FatEntryOffset(n), kFatMark);
  for (uint32_t d = 0; d < layout.difatSectors; ++d) {
    layout.Put32(layout.FatEntryOffset(layout.firstDifatSector + d), kDifatMark);
  }
  chain(layout.directorySector, 1);
  chain(layout.miniFatSector, 1);
  chain(layout.firstMiniStreamSector, miniSectors);
  for (size_t i = 0; i < streams.size(); ++i) {
    if (bigSectors[i] != 0) chain(layout.streamStart[i], bigSectors[i]);
  }
  // The mini FAT and the mini stream.
  const size_t miniFatAt = CompoundLayout::SectorOffset(layout.miniFatSector);
  for (uint32_t k = 0; k < kSectorSize / 4; ++k) Put32(&s, miniFatAt + 4 * k, kFreeSector);
  for (size_t i = 0; i < streams.size(); ++i) {
    if (bigSectors[i] != 0) continue;
    const uint32_t count = SectorsFor(streams[i].data.size(), 64);
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t at = layout.streamStart[i] + k;
      Put32(&s, miniFatAt + 4 * at, k + 1 < count ? at + 1 : kEndOfChain);
    }
    s.replace(CompoundLayout::SectorOffset(layout.firstMiniStreamSector) +
                  64 * size_t{layout.streamStart[i]},
              streams[i].data.size(), streams[i].data);
  }
  for (size_t i = 0; i < streams.size(); ++i) {
    if (bigSectors[i] == 0) continue;
    s.replace(CompoundLayout::SectorOffset(layout.streamStart[i]), streams[i].data.size(),
              streams[i].data);
  }
  // The directory: the root, then each stream as the right sibling of the one before.
  for (uint32_t n = 0; n < 4; ++n) {
    PutEntry(&s, layout.EntryOffset(n), "", 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0);
    Put16(&s, layout.EntryOffset(n) + 0x40, 0);
  }
  PutEntry(&s, layout.EntryOffset(0), "Root Entry", 5, 0xFFFFFFFF, streams.empty() ? 0xFFFFFFFF : 1,
           miniSectors > 0 ? layout.firstMiniStreamSector : kEndOfChain,
           static_cast<uint32_t>(mini.size()));
  for (size_t i = 0; i < streams.size() && i < 3; ++i) {
    PutEntry(&s, layout.EntryOffset(static_cast<uint32_t>(i + 1)), streams[i].name, 2,
             i + 1 < streams.size() ? static_cast<uint32_t>(i + 2) : 0xFFFFFFFF, 0xFFFFFFFF,
             layout.streamStart[i], static_cast<uint32_t>(streams[i].data.size()));
  }
  return layout;
}

}  // namespace testing
}  // namespace quorbix
