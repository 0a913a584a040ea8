// A zip package (the container of Office Open XML and OpenDocument files) opened for
// reading its parts by name, each inflated as a stream of chunks. The file is read
// through the Env, never loaded whole; every part and the whole package are capped in
// inflated bytes, and a directory of too many entries is refused, so that a zip bomb
// costs a bounded amount of work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorbix {

class Env;
class File;

// Limits of what one package may cost.
struct ZipLimits {
  uint64_t partBytes = 32ull << 20;     // inflated bytes read of one part
  uint64_t packageBytes = 64ull << 20;  // inflated bytes read of all parts together
  uint32_t entries = 20000;             // entries in the directory
};

enum class ZipStatus {
  kOk,
  kNotZip,        // no zip directory (or a damaged one)
  kCompoundFile,  // an OLE compound file, as an encrypted Office Open XML file is
  kTooManyEntries,
  kCannotOpen,  // the file cannot be opened or read
};

enum class PartStatus {
  kComplete,  // the whole part was handed over
  kStopped,   // the sink asked to stop
  kCapped,    // the part's or the package's cap was reached
  kMissing,   // no part of that name
  kDamaged,   // inflating failed part way (what came before was handed over), or the
              // part is encrypted or compressed by a method other than deflate
};

// Takes the inflated bytes of a part as they come.
class PartSink {
 public:
  // Takes size bytes; false to stop reading the part.
  virtual bool Take(const char* data, size_t size) = 0;

 protected:
  ~PartSink() = default;
};

class ZipPackage {
 public:
  ZipPackage() = default;
  // Closes the package.
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  // Opens the package at path through env and reads its directory.
  ZipStatus Open(Env* env, const char* path, const ZipLimits& limits);
  // Whether a part of that name is there (compared as the packages' part names are,
  // without regard to ASCII case; a leading '/' is ignored).
  bool HasPart(const std::string& name) const;
  // Hands the inflated bytes of the part to sink, in chunks, up to the caps.
  PartStatus ReadPart(const std::string& name, PartSink* sink);
  // The names of all parts, in the order of the directory.
  std::vector<std::string> PartNames() const;

 private:
  struct Entry {
    std::string key;  // the name in lower case, without a leading '/'
    std::string name;
    uint64_t directoryOffset;
    uint64_t index;
  };
  const Entry* Find(const std::string& name) const;
  ZipStatus ReadDirectory();
  void Close();

  File* file_ = nullptr;
  void* zip_ = nullptr;  // minizip's unzFile
  ZipLimits limits_;
  uint64_t inflated_ = 0;       // bytes read of all parts so far
  std::vector<Entry> entries_;  // in directory order
  std::vector<size_t> byKey_;   // indices into entries_, sorted by key
};

}  // namespace quorbix
