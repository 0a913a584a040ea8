// The object structure of one PDF file held in memory: its cross-reference data (tables
// and streams, the newest update first and the earlier ones through /Prev), object
// streams, and a table rebuilt by scanning the file for objects when that data is
// missing, damaged or points wrongly. Objects are loaded when first asked for and kept.
// Encrypted files are opened through the standard security handler with the empty user
// password.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/readers/pdf_filters.h"
#include "engine/readers/pdf_object.h"
#include "engine/readers/pdf_security.h"

namespace quorbix {

// Objects numbered at or above this are not taken from cross-reference data or a scan.
constexpr uint32_t kMaxPdfObjects = 1 << 20;
// Cross-reference sections read through /Prev and /XRefStm, at most.
constexpr int kMaxPdfSections = 64;
// Bytes one stream may decode to.
constexpr size_t kMaxPdfStreamBytes = 32u << 20;
// Bytes all streams of one document may decode to together.
constexpr size_t kMaxPdfDocumentBytes = 256u << 20;

enum class PdfOpenResult {
  kOpened,         // the objects can be read
  kNotPdf,         // no object and no trailer found
  kNeedsPassword,  // encrypted, and the empty user password does not open it
};

class PdfDocument {
 public:
  PdfDocument();
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Takes the whole file and reads its structure; kNotPdf when nothing in it can be read.
  PdfOpenResult Open(std::string file);
  // The trailer dictionary (of the newest update, with the earlier ones' entries beneath).
  const PdfObject& Trailer() const { return trailer_; }
  // value itself, or when it is a reference the object it leads to (through a bounded
  // chain of references); a null object when there is none.
  const PdfObject& Resolve(const PdfObject& value);
  // Resolves a dictionary's value for key; a null object when there is none.
  const PdfObject& Get(const PdfObject& dictionary, const char* key);
  // The object that number refers to; null when there is none.
  const PdfObject* Object(uint32_t number);
  // Decodes the stream that reference refers to into out, with its filters, cut at the
  // stream and document caps. kUnknown, out empty, when reference leads to no stream.
  PdfDecodeResult StreamData(const PdfObject& reference, std::string* out) {
    return StreamData(reference, SIZE_MAX, out);
  }
  // The same, cut at most bytes as well: the start of a stream that is read only so far.
  PdfDecodeResult StreamData(const PdfObject& reference, size_t most, std::string* out);
  // Whether the table was rebuilt by a scan (for tests).
  bool Rebuilt() const { return rebuilt_; }

 private:
  struct Entry {
    uint8_t type = 0;      // 0 none or free, 1 at offset in the file, 2 in an object stream
    uint32_t offset = 0;   // type 1: file offset; type 2: the object stream's number
    uint32_t index = 0;    // type 2: index within the object stream
  };
  struct Loaded {
    PdfObject value;
    size_t streamStart = 0;  // where the stream's data begins, when hasStream
    uint32_t generation = 0;
    bool hasStream = false;
  };
  struct ObjectStream {
    std::string data;
    size_t first = 0;
    std::vector<std::pair<uint32_t, size_t>> offsets;  // object number and offset
  };

  bool ReadCrossReferences();
  // Reads the section at offset (a table or a stream) into the entries not yet set; its
  // trailer's /Prev and /XRefStm in *prev and *stream (0 when none).
  bool ReadSection(size_t offset, size_t* prev, size_t* stream);
  bool ReadTable(size_t offset, size_t* prev, size_t* stream);
  bool ReadStreamSection(size_t offset, size_t* prev);
  void MergeTrailer(const PdfObject& trailer);
  void SetEntry(uint64_t number, Entry entry);
  // Rebuilds the table from the objects that a scan of the file finds; false when it found
  // no object at all. Fresh while opening, when nothing loaded is held outside yet: then
  // the objects loaded so far are dropped and the encryption is opened again.
  bool Rebuild(bool fresh);
  void AddObjectStreamEntries(uint32_t number);
  // Parses an indirect object at offset; false when "number g obj" does not start there.
  bool ParseAt(size_t offset, uint32_t number, Loaded* out);
  Loaded* Load(uint32_t number);
  Loaded* LoadFromObjectStream(uint32_t number, const Entry& entry);
  ObjectStream* OpenObjectStream(uint32_t number);
  // The raw data of a loaded stream object (its declared length checked against the file).
  bool RawStream(uint32_t number, const Loaded& object, size_t* start, size_t* size);
  // Opens the trailer's encryption, if any; false when it needs a password.
  bool OpenSecurity();
  // Decrypts the strings of an object read from the file.
  void Decrypt(uint32_t number, uint32_t generation, PdfObject* value, int depth);

  std::string file_;
  std::vector<Entry> entries_;
  PdfObject trailer_;
  std::unordered_map<uint32_t, std::unique_ptr<Loaded>> loaded_;
  std::unordered_map<uint32_t, std::unique_ptr<ObjectStream>> objectStreams_;
  std::unordered_set<uint32_t> loading_;  // objects being loaded: a cycle ends there
  std::unordered_set<uint32_t> failed_;   // objects that could not be loaded
  PdfSecurity security_;
  bool encrypted_ = false;
  bool securityOpened_ = false;  // OpenSecurity ran and found no obstacle
  uint32_t encryptNumber_ = 0;  // the encryption dictionary's object, whose strings are plain
  bool rebuilt_ = false;
  size_t decodedBytes_ = 0;
  PdfObject null_;
};

}  // namespace quorbix
