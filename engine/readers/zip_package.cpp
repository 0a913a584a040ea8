#include "engine/readers/zip_package.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

#include "engine/platform/env.h"

namespace quorbix {

namespace {

// What every OLE compound file begins with; an encrypted Office Open XML file is one.
constexpr unsigned char kCompoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t kChunkBytes = 64 * 1024;
constexpr size_t kMaxNameBytes = 1024;
constexpr unsigned long kEncryptedFlag = 1;
constexpr unsigned long kStored = 0;
constexpr unsigned long kDeflated = 8;

// minizip's file calls, all on the one File that Open opened (the opaque pointer).
voidpf ZCALLBACK OpenCall(voidpf opaque, const void* /*name*/, int /*mode*/) { return opaque; }

uLong ZCALLBACK ReadCall(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size) {
  return static_cast<File*>(stream)->Read(buffer, size) ? size : 0;
}

uLong ZCALLBACK WriteCall(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellCall(voidpf /*opaque*/, voidpf stream) {
  int64_t position = 0;
  if (!static_cast<File*>(stream)->Tell(&position)) return static_cast<ZPOS64_T>(-1);
  return static_cast<ZPOS64_T>(position);
}

long ZCALLBACK SeekCall(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
  // minizip's origins are those of fseek, as File::Seek's are.
  if (offset > static_cast<ZPOS64_T>(INT64_MAX)) return -1;
  return static_cast<File*>(stream)->Seek(static_cast<int64_t>(offset), origin) ? 0 : -1;
}

// The package closes the file itself.
int ZCALLBACK CloseCall(voidpf, voidpf) { return 0; }
int ZCALLBACK ErrorCall(voidpf, voidpf) { return 0; }

std::string KeyOf(const std::string& name) {
  size_t start = 0;
  while (start < name.size() && name[start] == '/') ++start;
  std::string key = name.substr(start);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace

ZipPackage::~ZipPackage() { Close(); }

void ZipPackage::Close() {
  if (zip_ != nullptr) unzClose(static_cast<unzFile>(zip_));
  zip_ = nullptr;
  if (file_ != nullptr) {
    file_->Close();
    delete file_;
  }
  file_ = nullptr;
  entries_.clear();
  byKey_.clear();
  inflated_ = 0;
}

ZipStatus ZipPackage::Open(Env* env, const char* path, const ZipLimits& limits) {
  Close();
  limits_ = limits;
  file_ = env->OpenFile(path, FileMode::kRead);
  if (file_ == nullptr) return ZipStatus::kCannotOpen;
  unsigned char head[sizeof(kCompoundSignature)];
  if (file_->Read(head, sizeof(head)) &&
      memcmp(head, kCompoundSignature, sizeof(kCompoundSignature)) == 0) {
    return ZipStatus::kCompoundFile;
  }
  if (!file_->Seek(0, 0)) return ZipStatus::kCannotOpen;
  zlib_filefunc64_def calls;
  calls.zopen64_file = OpenCall;
  calls.zread_file = ReadCall;
  calls.zwrite_file = WriteCall;
  calls.ztell64_file = TellCall;
  calls.zseek64_file = SeekCall;
  calls.zclose_file = CloseCall;
  calls.zerror_file = ErrorCall;
  calls.opaque = file_;
  zip_ = unzOpen2_64(path, &calls);
  if (zip_ == nullptr) return ZipStatus::kNotZip;
  return ReadDirectory();
}

ZipStatus ZipPackage::ReadDirectory() {
  unzFile zip = static_cast<unzFile>(zip_);
  unz_global_info64 global;
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) return ZipStatus::kNotZip;
  if (global.number_entry > limits_.entries) return ZipStatus::kTooManyEntries;
  char name[kMaxNameBytes + 1];
  // A directory damaged part way gives the entries before the damage.
  for (int at = unzGoToFirstFile(zip); at == UNZ_OK && entries_.size() < limits_.entries;
       at = unzGoToNextFile(zip)) {
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) {
      break;
    }
    if (info.size_filename > kMaxNameBytes) continue;  // no part name is that long
    unz64_file_pos position;
    if (unzGetFilePos64(zip, &position) != UNZ_OK) break;
    Entry entry;
    entry.name.assign(name, info.size_filename);
    entry.key = KeyOf(entry.name);
    entry.directoryOffset = position.pos_in_zip_directory;
    entry.index = position.num_of_file;
    entries_.push_back(std::move(entry));
  }
  byKey_.resize(entries_.size());
  for (size_t i = 0; i < byKey_.size(); ++i) byKey_[i] = i;
  std::stable_sort(byKey_.begin(), byKey_.end(),
                   [this](size_t a, size_t b) { return entries_[a].key < entries_[b].key; });
  return entries_.empty() && global.number_entry > 0 ? ZipStatus::kNotZip : ZipStatus::kOk;
}

const ZipPackage::Entry* ZipPackage::Find(const std::string& name) const {
  const std::string key = KeyOf(name);
  auto at = std::lower_bound(
      byKey_.begin(), byKey_.end(), key,
      [this](size_t index, const std::string& k) { return entries_[index].key < k; });
  if (at == byKey_.end() || entries_[*at].key != key) return nullptr;
  return &entries_[*at];  // the first of equal names, as the directory lists them
}

bool ZipPackage::HasPart(const std::string& name) const { return Find(name) != nullptr; }

std::vector<std::string> ZipPackage::PartNames() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const Entry& entry : entries_) names.push_back(entry.name);
  return names;
}

PartStatus ZipPackage::ReadPart(const std::string& name, PartSink* sink) {
  const Entry* entry = Find(name);
  if (entry == nullptr || zip_ == nullptr) return PartStatus::kMissing;
  unzFile zip = static_cast<unzFile>(zip_);
  unz64_file_pos position;
  position.pos_in_zip_directory = entry->directoryOffset;
  position.num_of_file = entry->index;
  unz_file_info64 info;
  if (unzGoToFilePos64(zip, &position) != UNZ_OK ||
      unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return PartStatus::kDamaged;
  }
  if ((info.flag & kEncryptedFlag) != 0 ||
      (info.compression_method != kStored && info.compression_method != kDeflated)) {
    return PartStatus::kDamaged;
  }
  if (unzOpenCurrentFile(zip) != UNZ_OK) return PartStatus::kDamaged;
  std::vector<char> buffer(kChunkBytes);
  uint64_t partRead = 0;
  PartStatus status = PartStatus::kComplete;
  for (;;) {
    const uint64_t partLeft = limits_.partBytes - partRead;
    const uint64_t packageLeft = limits_.packageBytes - inflated_;
    const uint64_t left = std::min(partLeft, packageLeft);
    if (left == 0) {
      status = PartStatus::kCapped;
      break;
    }
    const unsigned wanted = static_cast<unsigned>(std::min<uint64_t>(left, kChunkBytes));
    const int got = unzReadCurrentFile(zip, buffer.data(), wanted);
    if (got < 0) {
      status = PartStatus::kDamaged;
      break;
    }
    if (got == 0) break;
    partRead += static_cast<uint64_t>(got);
    inflated_ += static_cast<uint64_t>(got);
    if (!sink->Take(buffer.data(), static_cast<size_t>(got))) {
      status = PartStatus::kStopped;
      break;
    }
  }
  const int closed = unzCloseCurrentFile(zip);
  if (status == PartStatus::kComplete && closed != UNZ_OK) status = PartStatus::kDamaged;
  return status;
}

}  // namespace quorbix
