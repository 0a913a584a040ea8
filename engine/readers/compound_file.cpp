#include "engine/readers/compound_file.h"

#include <cstring>
#include <new>

namespace quorbix {

namespace {

// [MS-CFB] 2.1: sector numbers above kMaxRegularSector are marks, not sectors.
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;

// [MS-CFB] 2.2: the header's fields.
constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t kHeaderSize = 512;
constexpr size_t kMajorVersionAt = 0x1A;
constexpr size_t kByteOrderAt = 0x1C;
constexpr size_t kSectorShiftAt = 0x1E;
constexpr size_t kMiniSectorShiftAt = 0x20;
constexpr size_t kFatSectorsAt = 0x2C;
constexpr size_t kFirstDirectorySectorAt = 0x30;
constexpr size_t kFirstMiniFatSectorAt = 0x3C;
constexpr size_t kMiniFatSectorsAt = 0x40;
constexpr size_t kFirstDifatSectorAt = 0x44;
constexpr size_t kDifatSectorsAt = 0x48;
constexpr size_t kHeaderDifatAt = 0x4C;
constexpr uint32_t kHeaderDifatEntries = 109;
constexpr uint32_t kMiniSectorShift = 6;
constexpr uint64_t kMiniStreamCutoff = 4096;

// [MS-CFB] 2.6.1: a directory entry.
constexpr size_t kEntrySize = 128;
constexpr size_t kEntryNameLengthAt = 0x40;
constexpr size_t kEntryTypeAt = 0x42;
constexpr size_t kEntryLeftAt = 0x44;
constexpr size_t kEntryRightAt = 0x48;
constexpr size_t kEntryChildAt = 0x4C;
constexpr size_t kEntryStartAt = 0x74;
constexpr size_t kEntrySizeAt = 0x78;
constexpr uint8_t kStreamObject = 2;
constexpr uint8_t kRootStorageObject = 5;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

uint16_t Read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Read32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c; }

}  // namespace

bool CompoundFile::HasSignature(const char* data, size_t size) {
  return size >= sizeof(kSignature) && memcmp(data, kSignature, sizeof(kSignature)) == 0;
}

bool CompoundFile::Open(const char* data, size_t size) {
  data_ = reinterpret_cast<const unsigned char*>(data);
  size_ = size;
  fat_.clear();
  miniFat_.clear();
  miniStream_.clear();
  entries_.clear();
  if (size < kHeaderSize || !HasSignature(data, size)) return false;
  if (Read16(data_ + kByteOrderAt) != 0xFFFE) return false;
  // Version 3 files have sectors of 512 bytes, version 4 files of 4096.
  sectorShift_ = Read16(data_ + kSectorShiftAt);
  if (sectorShift_ != 9 && sectorShift_ != 12) return false;
  if (Read16(data_ + kMiniSectorShiftAt) != kMiniSectorShift) return false;
  version3_ = Read16(data_ + kMajorVersionAt) == 3;
  // The header takes the first sector's room; a last sector cut short still counts.
  const size_t sectorSize = size_t{1} << sectorShift_;
  if (size < sectorSize) return false;
  const uint64_t sectors = (size - sectorSize + sectorSize - 1) >> sectorShift_;
  sectorCount_ = sectors < kMaxRegularSector ? static_cast<uint32_t>(sectors) : kMaxRegularSector;
  bool sound = false;
  try {
    sound = ReadFat() && ReadDirectory() && ReadMiniStream();
  } catch (const std::bad_alloc&) {
    sound = false;
  }
  if (!sound) {
    // Nothing of a damaged file stays to be read.
    fat_.clear();
    miniFat_.clear();
    miniStream_.clear();
    entries_.clear();
  }
  return sound;
}

bool CompoundFile::ReadFat() {
  // [MS-CFB] 2.5: the first 109 FAT sectors are named in the header, the others in a
  // chain of DIFAT sectors, each naming sectorSize / 4 - 1 and then the next DIFAT sector.
  const uint32_t fatSectors = Read32(data_ + kFatSectorsAt);
  if (fatSectors > sectorCount_) return false;
  std::vector<uint32_t> fatSectorNumbers;
  fatSectorNumbers.reserve(fatSectors);
  for (uint32_t i = 0; i < kHeaderDifatEntries && fatSectorNumbers.size() < fatSectors; ++i) {
    fatSectorNumbers.push_back(Read32(data_ + kHeaderDifatAt + 4 * i));
  }
  const uint32_t perDifatSector = (1u << sectorShift_) / 4 - 1;
  uint32_t difat = Read32(data_ + kFirstDifatSectorAt);
  uint32_t difatLeft = Read32(data_ + kDifatSectorsAt);
  std::vector<bool> visited(sectorCount_, false);  // a chain that comes back loops
  while (fatSectorNumbers.size() < fatSectors) {
    if (difatLeft == 0 || difat >= sectorCount_ || visited[difat]) return false;
    visited[difat] = true;
    const unsigned char* sector = data_ + ((size_t{difat} + 1) << sectorShift_);
    const size_t room = size_ - static_cast<size_t>(sector - data_);
    for (uint32_t i = 0; i < perDifatSector && fatSectorNumbers.size() < fatSectors; ++i) {
      if (4 * i + 4 > room) return false;
      fatSectorNumbers.push_back(Read32(sector + 4 * i));
    }
    if (4 * perDifatSector + 4 > room) return false;
    difat = Read32(sector + 4 * perDifatSector);
    --difatLeft;
  }
  // [MS-CFB] 2.3: the FAT is its sectors' entries one after another.
  // Entries for sectors beyond the file's end could only lead out of it: not kept.
  const size_t perSector = (size_t{1} << sectorShift_) / 4;
  const size_t entries = size_t{fatSectors} * perSector;
  fat_.assign(entries < sectorCount_ ? entries : sectorCount_, kEndOfChain);
  for (size_t i = 0; i < fatSectors && i * perSector < fat_.size(); ++i) {
    const uint32_t number = fatSectorNumbers[i];
    if (number >= sectorCount_) return false;
    const size_t offset = (size_t{number} + 1) << sectorShift_;
    const size_t room = (size_ - offset) / 4;
    for (size_t k = 0; k < perSector && k < room && i * perSector + k < fat_.size(); ++k) {
      fat_[i * perSector + k] = Read32(data_ + offset + 4 * k);
    }
  }
  return true;
}

bool CompoundFile::FollowChain(const std::vector<uint32_t>& table, uint32_t start,
                               size_t needed, std::vector<uint32_t>* chain) {
  chain->clear();
  if (needed > table.size()) return false;  // more sectors than the table has
  std::vector<bool> visited(table.size(), false);
  uint32_t at = start;
  while (needed == 0 || chain->size() < needed) {
    if (at == kEndOfChain && needed == 0) return true;
    // A mark where a sector was due, a sector beyond the table, or one seen before: the
    // chain is cut short, leaves the file or loops.
    if (at >= table.size() || visited[at]) return false;
    visited[at] = true;
    chain->push_back(at);
    at = table[at];
  }
  return true;
}

bool CompoundFile::ReadSectors(uint32_t start, uint64_t size, std::vector<char>* out) const {
  out->clear();
  if (size > size_) return false;  // more than the whole file holds
  const size_t sectorSize = size_t{1} << sectorShift_;
  const size_t needed = static_cast<size_t>((size + sectorSize - 1) >> sectorShift_);
  std::vector<uint32_t> chain;
  if (needed == 0) return true;
  if (!FollowChain(fat_, start, needed, &chain)) return false;
  out->resize(static_cast<size_t>(size));
  size_t written = 0;
  for (uint32_t sector : chain) {
    if (sector >= sectorCount_) return false;
    const size_t offset = (size_t{sector} + 1) << sectorShift_;
    size_t n = static_cast<size_t>(size) - written < sectorSize ? static_cast<size_t>(size) - written
                                                                : sectorSize;
    if (n > size_ - offset) return false;  // past the end of a file cut short
    memcpy(out->data() + written, data_ + offset, n);
    written += n;
  }
  return true;
}

bool CompoundFile::ReadDirectory() {
  // [MS-CFB] 2.6: the directory is a chain of sectors of 128-byte entries; a version 3
  // file does not say how many sectors it has, so its chain's end says.
  std::vector<uint32_t> chain;
  if (!FollowChain(fat_, Read32(data_ + kFirstDirectorySectorAt), 0, &chain) || chain.empty()) {
    return false;
  }
  const size_t perSector = (size_t{1} << sectorShift_) / kEntrySize;
  entries_.reserve(chain.size() * perSector);
  for (uint32_t sector : chain) {
    if (sector >= sectorCount_) return false;
    const size_t offset = (size_t{sector} + 1) << sectorShift_;
    if ((size_t{1} << sectorShift_) > size_ - offset) return false;
    for (size_t i = 0; i < perSector; ++i) {
      const unsigned char* raw = data_ + offset + i * kEntrySize;
      Entry entry;
      const uint16_t nameBytes = Read16(raw + kEntryNameLengthAt);
      entry.nameUnits = nameBytes >= 2 && nameBytes <= 64 ? nameBytes / 2u - 1 : 0;
      for (uint32_t k = 0; k < entry.nameUnits; ++k) entry.name[k] = Read16(raw + 2 * k);
      entry.type = raw[kEntryTypeAt];
      entry.left = Read32(raw + kEntryLeftAt);
      entry.right = Read32(raw + kEntryRightAt);
      entry.child = Read32(raw + kEntryChildAt);
      entry.start = Read32(raw + kEntryStartAt);
      entry.size = static_cast<uint64_t>(Read32(raw + kEntrySizeAt)) |
                   static_cast<uint64_t>(Read32(raw + kEntrySizeAt + 4)) << 32;
      // Older writers left the high half of a version 3 size uninitialised (2.6.1).
      if (version3_) entry.size &= 0xFFFFFFFFu;
      entries_.push_back(entry);
    }
  }
  return entries_[0].type == kRootStorageObject;
}

bool CompoundFile::ReadMiniStream() {
  // [MS-CFB] 2.4: streams below the cutoff live in the mini stream, the root entry's
  // stream, in 64-byte sectors allocated by the mini FAT, itself a chain in the FAT.
  const Entry& root = entries_[0];
  std::vector<char> miniFatBytes;
  const uint64_t miniFatSize =
      static_cast<uint64_t>(Read32(data_ + kMiniFatSectorsAt)) << sectorShift_;
  if (miniFatSize == 0 || root.size == 0) return true;  // no small streams at all
  if (!ReadSectors(Read32(data_ + kFirstMiniFatSectorAt), miniFatSize, &miniFatBytes)) {
    return true;  // the large streams are still sound; only the small ones cannot be read
  }
  if (!ReadSectors(root.start, root.size, &miniStream_)) {
    miniStream_.clear();
    return true;
  }
  miniFat_.resize(miniFatBytes.size() / 4);
  for (size_t i = 0; i < miniFat_.size(); ++i) {
    miniFat_[i] = Read32(reinterpret_cast<const unsigned char*>(miniFatBytes.data()) + 4 * i);
  }
  return true;
}

const CompoundFile::Entry* CompoundFile::FindChild(const char* name) const {
  const size_t nameLength = strlen(name);
  // [MS-CFB] 2.6.4: a storage's children form a tree through their left and right
  // siblings; any entry is visited at most once, so a tree that loops still ends.
  std::vector<bool> seen(entries_.size(), false);
  std::vector<uint32_t> pending;
  pending.push_back(entries_[0].child);
  while (!pending.empty()) {
    const uint32_t at = pending.back();
    pending.pop_back();
    if (at == kNoStream || at >= entries_.size() || seen[at]) continue;
    seen[at] = true;
    const Entry& entry = entries_[at];
    if (entry.nameUnits == nameLength) {
      bool same = true;
      for (size_t k = 0; k < nameLength && same; ++k) {
        same = UpperAscii(entry.name[k]) == UpperAscii(static_cast<unsigned char>(name[k]));
      }
      if (same) return &entry;
    }
    pending.push_back(entry.left);
    pending.push_back(entry.right);
  }
  return nullptr;
}

bool CompoundFile::HasStream(const char* name) const {
  if (entries_.empty()) return false;
  const Entry* entry = FindChild(name);
  return entry != nullptr && entry->type == kStreamObject;
}

bool CompoundFile::ReadStream(const char* name, std::vector<char>* out) const {
  out->clear();
  if (entries_.empty()) return false;
  try {
    const Entry* entry = FindChild(name);
    if (entry == nullptr || entry->type != kStreamObject) return false;
    if (entry->size >= kMiniStreamCutoff) return ReadSectors(entry->start, entry->size, out);
    // A small stream, in the mini stream.
    const size_t needed = static_cast<size_t>((entry->size + 63) >> kMiniSectorShift);
    if (needed == 0) return true;
    std::vector<uint32_t> chain;
    if (!FollowChain(miniFat_, entry->start, needed, &chain)) return false;
    out->resize(static_cast<size_t>(entry->size));
    size_t written = 0;
    for (uint32_t sector : chain) {
      const size_t offset = size_t{sector} << kMiniSectorShift;
      const size_t n = out->size() - written < 64 ? out->size() - written : 64;
      if (offset > miniStream_.size() || n > miniStream_.size() - offset) return false;
      memcpy(out->data() + written, miniStream_.data() + offset, n);
      written += n;
    }
    return true;
  } catch (const std::bad_alloc&) {
    out->clear();
    return false;
  }
}

}  // namespace quorbix
