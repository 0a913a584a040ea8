#include "engine/readers/pdf_document.h"

#include <cstring>
#include <utility>

#include "engine/readers/pdf_lexer.h"

namespace quorbix {

namespace {

// References followed from one value to the object it stands for, at most.
constexpr int kMaxReferenceChain = 16;
// Bytes at the file's end searched for startxref.
constexpr size_t kTailSearch = 2048;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The last occurrence of word in data before end; npos when none.
size_t FindLast(const std::string& data, const char* word, size_t end) {
  const size_t length = strlen(word);
  if (end > data.size()) end = data.size();
  if (end < length) return std::string::npos;
  return data.rfind(word, end - length);
}

}  // namespace

PdfDocument::PdfDocument() = default;
PdfDocument::~PdfDocument() = default;

PdfOpenResult PdfDocument::Open(std::string file) {
  file_ = std::move(file);
  bool read = ReadCrossReferences();
  if (read) {
    if (!OpenSecurity()) return PdfOpenResult::kNeedsPassword;
    const PdfObject* root = trailer_.Get("Root");
    read = root != nullptr && Resolve(*root).Get("Pages") != nullptr;
  }
  if (!read) {
    if (!Rebuild(true)) return PdfOpenResult::kNotPdf;
    if (!securityOpened_) return PdfOpenResult::kNeedsPassword;
  }
  return PdfOpenResult::kOpened;
}

bool PdfDocument::OpenSecurity() {
  securityOpened_ = true;
  const PdfObject* encrypt = trailer_.Get("Encrypt");
  if (encrypt == nullptr || encrypt->IsNull()) return true;
  if (encrypt->IsReference()) encryptNumber_ = encrypt->objectNumber;
  const PdfObject* id = trailer_.Get("ID");
  const PdfObject* first =
      id != nullptr && id->IsArray() && !id->items.empty() ? &Resolve(id->items[0]) : nullptr;
  const std::string fileId = first != nullptr && first->IsString() ? first->bytes : "";
  const PdfObject dictionary = Resolve(*encrypt);
  if (security_.Open(dictionary, fileId) != PdfSecurityResult::kOpened) {
    securityOpened_ = false;
    return false;
  }
  // What was loaded before the key was known was read as it is in the file: it is read
  // again, decrypted. Nothing outside holds it yet.
  encrypted_ = true;
  loaded_.clear();
  objectStreams_.clear();
  failed_.clear();
  return true;
}

// --- Cross-reference data -------------------------------------------------------------

bool PdfDocument::ReadCrossReferences() {
  const size_t tailStart = file_.size() > kTailSearch ? file_.size() - kTailSearch : 0;
  const size_t at = FindLast(file_, "startxref", file_.size());
  if (at == std::string::npos || at < tailStart) return false;
  PdfLexer lexer(file_.data(), file_.size(), at + 9);
  if (lexer.Next() != PdfLexer::Token::kNumber || !(lexer.Number() >= 0) ||
      lexer.Number() >= static_cast<double>(file_.size())) {
    return false;
  }
  size_t offset = static_cast<size_t>(lexer.Number());
  std::unordered_set<size_t> seen;
  std::vector<size_t> pending;  // hybrid files' streams, read before the section's /Prev
  for (int sections = 0; sections < kMaxPdfSections; ++sections) {
    if (offset == 0 || offset >= file_.size() || !seen.insert(offset).second) {
      if (pending.empty()) break;
      offset = pending.back();
      pending.pop_back();
      continue;
    }
    size_t prev = 0;
    size_t stream = 0;
    if (!ReadSection(offset, &prev, &stream)) return false;
    if (stream != 0) pending.push_back(prev), prev = stream;
    offset = prev;
  }
  return trailer_.Get("Root") != nullptr;
}

bool PdfDocument::ReadSection(size_t offset, size_t* prev, size_t* stream) {
  PdfLexer lexer(file_.data(), file_.size(), offset);
  lexer.SkipSpace();
  if (file_.compare(lexer.Position(), 4, "xref") == 0) {
    return ReadTable(lexer.Position() + 4, prev, stream);
  }
  return ReadStreamSection(offset, prev);
}

void PdfDocument::SetEntry(uint64_t number, Entry entry) {
  if (number >= kMaxPdfObjects) return;
  if (number >= entries_.size()) entries_.resize(static_cast<size_t>(number) + 1);
  // The newest section is read first: an entry that is set stays.
  if (entries_[number].type == 0 && entry.type != 0) entries_[number] = entry;
}

bool PdfDocument::ReadTable(size_t offset, size_t* prev, size_t* stream) {
  PdfLexer lexer(file_.data(), file_.size(), offset);
  std::vector<std::pair<uint64_t, Entry>> found;
  for (;;) {
    PdfLexer::Token token = lexer.Next();
    if (token == PdfLexer::Token::kKeyword && lexer.Text() == "trailer") break;
    if (token != PdfLexer::Token::kNumber || !(lexer.Number() >= 0) ||
        lexer.Number() >= kMaxPdfObjects) {
      return false;
    }
    const uint64_t start = static_cast<uint64_t>(lexer.Number());
    if (lexer.Next() != PdfLexer::Token::kNumber || !(lexer.Number() >= 0) ||
        lexer.Number() > kMaxPdfObjects) {
      return false;
    }
    const uint64_t count = static_cast<uint64_t>(lexer.Number());
    for (uint64_t i = 0; i < count; ++i) {
      if (lexer.Next() != PdfLexer::Token::kNumber) return false;
      const double position = lexer.Number();
      if (lexer.Next() != PdfLexer::Token::kNumber) return false;
      if (lexer.Next() != PdfLexer::Token::kKeyword) return false;
      Entry entry;
      if (lexer.Text() == "n" && position > 0 && position < static_cast<double>(file_.size())) {
        entry.type = 1;
        entry.offset = static_cast<uint32_t>(position);
      }
      found.push_back({start + i, entry});
    }
  }
  PdfObject trailer;
  if (!lexer.ReadObject(&trailer) || !trailer.IsDictionary()) return false;
  // The entries of a section count only once its trailer has been read whole.
  for (const auto& item : found) SetEntry(item.first, item.second);
  const PdfObject* prevValue = trailer.Get("Prev");
  const PdfObject* streamValue = trailer.Get("XRefStm");
  *prev = prevValue != nullptr && prevValue->Integer() > 0
              ? static_cast<size_t>(prevValue->Integer())
              : 0;
  *stream = streamValue != nullptr && streamValue->Integer() > 0
                ? static_cast<size_t>(streamValue->Integer())
                : 0;
  MergeTrailer(trailer);
  return true;
}

bool PdfDocument::ReadStreamSection(size_t offset, size_t* prev) {
  Loaded section;
  if (!ParseAt(offset, UINT32_MAX, &section) || !section.hasStream ||
      !section.value.Get("Type") || !section.value.Get("Type")->IsName("XRef")) {
    return false;
  }
  const PdfObject& dictionary = section.value;
  const PdfObject* widths = dictionary.Get("W");
  if (widths == nullptr || !widths->IsArray() || widths->items.size() < 3) return false;
  int width[3];
  for (int i = 0; i < 3; ++i) {
    const int64_t w = widths->items[i].Integer(-1);
    if (w < 0 || w > 8) return false;
    width[i] = static_cast<int>(w);
  }
  const size_t rowSize = static_cast<size_t>(width[0] + width[1] + width[2]);
  if (rowSize == 0) return false;
  // The section's own length may be a reference; it is read as a number here only.
  size_t start = 0;
  size_t size = 0;
  if (!RawStream(UINT32_MAX, section, &start, &size)) return false;
  std::string data;
  DecodePdfStream(dictionary, file_.data() + start, size, kMaxPdfStreamBytes, &data);
  const PdfObject* sizeValue = dictionary.Get("Size");
  const int64_t total = sizeValue != nullptr ? sizeValue->Integer() : 0;
  std::vector<int64_t> ranges;
  const PdfObject* index = dictionary.Get("Index");
  if (index != nullptr && index->IsArray()) {
    for (const PdfObject& value : index->items) ranges.push_back(value.Integer(-1));
  } else {
    ranges = {0, total};
  }
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data.data());
  size_t row = 0;
  for (size_t r = 0; r + 1 < ranges.size(); r += 2) {
    if (ranges[r] < 0 || ranges[r + 1] < 0 || ranges[r] >= kMaxPdfObjects) break;
    for (int64_t i = 0; i < ranges[r + 1] && (row + 1) * rowSize <= data.size(); ++i, ++row) {
      uint64_t field[3] = {1, 0, 0};  // a missing type field means type 1
      size_t at = row * rowSize;
      for (int f = 0; f < 3; ++f) {
        if (width[f] == 0) continue;
        uint64_t value = 0;
        for (int k = 0; k < width[f]; ++k) value = (value << 8) | bytes[at++];
        field[f] = value;
      }
      Entry entry;
      if (field[0] == 1 && field[1] > 0 && field[1] < file_.size()) {
        entry = {1, static_cast<uint32_t>(field[1]), 0};
      } else if (field[0] == 2 && field[1] < kMaxPdfObjects && field[2] <= UINT32_MAX) {
        entry = {2, static_cast<uint32_t>(field[1]), static_cast<uint32_t>(field[2])};
      }
      SetEntry(static_cast<uint64_t>(ranges[r]) + static_cast<uint64_t>(i), entry);
    }
  }
  const PdfObject* prevValue = dictionary.Get("Prev");
  *prev = prevValue != nullptr && prevValue->Integer() > 0
              ? static_cast<size_t>(prevValue->Integer())
              : 0;
  MergeTrailer(dictionary);
  return true;
}

void PdfDocument::MergeTrailer(const PdfObject& trailer) {
  if (!trailer_.IsDictionary()) trailer_.kind = PdfObject::Kind::kDictionary;
  for (const char* key : {"Root", "Encrypt", "ID", "Info"}) {
    const PdfObject* value = trailer.Get(key);
    if (value != nullptr && trailer_.Get(key) == nullptr) trailer_.Put(key, *value);
  }
}

// --- Rebuilding the table by a scan ---------------------------------------------------

bool PdfDocument::Rebuild(bool fresh) {
  if (rebuilt_) return false;
  rebuilt_ = true;
  std::vector<Entry> scanned;
  std::vector<uint32_t> objectStreams;
  bool any = false;
  for (size_t at = file_.find("obj"); at != std::string::npos; at = file_.find("obj", at + 3)) {
    const size_t after = at + 3;
    if (after < file_.size() && !PdfLexer::IsSpace(file_[after]) &&
        !PdfLexer::IsDelimiter(file_[after])) {
      continue;
    }
    // Backwards over "number generation " before the keyword.
    size_t i = at;
    while (i > 0 && PdfLexer::IsSpace(file_[i - 1])) --i;
    const size_t generationEnd = i;
    while (i > 0 && IsDigit(file_[i - 1])) --i;
    if (i == generationEnd || i == 0 || !PdfLexer::IsSpace(file_[i - 1])) continue;
    while (i > 0 && PdfLexer::IsSpace(file_[i - 1])) --i;
    const size_t numberEnd = i;
    while (i > 0 && IsDigit(file_[i - 1]) && numberEnd - i < 8) --i;
    if (i == numberEnd || (i > 0 && !PdfLexer::IsSpace(file_[i - 1]) &&
                           !PdfLexer::IsDelimiter(file_[i - 1]))) {
      continue;
    }
    const uint64_t number = strtoull(file_.c_str() + i, nullptr, 10);
    if (number == 0 || number >= kMaxPdfObjects) continue;
    if (number >= scanned.size()) scanned.resize(static_cast<size_t>(number) + 1);
    // A later copy of an object is a later update of it.
    scanned[number] = {1, static_cast<uint32_t>(i), 0};
    any = true;
  }
  // Trailers: the last one that names a catalog, else a cross-reference stream's.
  PdfObject trailer;
  for (size_t at = FindLast(file_, "trailer", file_.size()); at != std::string::npos;
       at = at > 0 ? FindLast(file_, "trailer", at) : std::string::npos) {
    PdfLexer lexer(file_.data(), file_.size(), at + 7);
    PdfObject candidate;
    if (lexer.ReadObject(&candidate) && candidate.Get("Root") != nullptr) {
      trailer = std::move(candidate);
      break;
    }
  }
  // Entries from the damaged tables give way to what the scan found.
  std::vector<Entry> old;
  old.swap(entries_);
  entries_ = scanned;
  for (size_t n = 0; n < old.size(); ++n) {
    if (old[n].type == 2) SetEntry(n, old[n]);
  }
  failed_.clear();
  if (fresh) {
    loaded_.clear();
    objectStreams_.clear();
  }
  if (fresh && (!securityOpened_ || !trailer.IsDictionary())) {
    // The encryption dictionary may be named only by a cross-reference stream.
    for (size_t n = 0; n < scanned.size() && !trailer.IsDictionary(); ++n) {
      Loaded candidate;
      const PdfObject* type = nullptr;
      if (scanned[n].type == 1 && ParseAt(scanned[n].offset, static_cast<uint32_t>(n), &candidate) &&
          (type = candidate.value.Get("Type")) != nullptr && type->IsName("XRef")) {
        trailer = candidate.value;
      }
    }
    trailer_ = PdfObject();
    MergeTrailer(trailer);
    if (!OpenSecurity()) return any;
  }
  for (size_t n = 0; n < scanned.size(); ++n) {
    if (scanned[n].type == 0) continue;
    const PdfObject* object = Object(static_cast<uint32_t>(n));
    if (object == nullptr) continue;
    const PdfObject* type = object->Get("Type");
    if (type != nullptr && type->IsName("ObjStm")) objectStreams.push_back(static_cast<uint32_t>(n));
    if (type != nullptr && type->IsName("Catalog") && trailer.Get("Root") == nullptr) {
      if (!trailer.IsDictionary()) trailer.kind = PdfObject::Kind::kDictionary;
      PdfObject root;
      root.kind = PdfObject::Kind::kReference;
      root.objectNumber = static_cast<uint32_t>(n);
      trailer.Put("Root", root);
    }
  }
  for (uint32_t number : objectStreams) AddObjectStreamEntries(number);
  if (fresh) {
    trailer_ = PdfObject();
    MergeTrailer(trailer);
  }
  failed_.clear();
  return any;
}

void PdfDocument::AddObjectStreamEntries(uint32_t number) {
  ObjectStream* stream = OpenObjectStream(number);
  if (stream == nullptr) return;
  for (size_t i = 0; i < stream->offsets.size(); ++i) {
    SetEntry(stream->offsets[i].first, {2, number, static_cast<uint32_t>(i)});
  }
}

// --- Objects ----------------------------------------------------------------------------

bool PdfDocument::ParseAt(size_t offset, uint32_t number, Loaded* out) {
  PdfLexer lexer(file_.data(), file_.size(), offset);
  if (lexer.Next() != PdfLexer::Token::kNumber) return false;
  if (number != UINT32_MAX && lexer.Number() != static_cast<double>(number)) return false;
  if (lexer.Next() != PdfLexer::Token::kNumber || lexer.Number() < 0) return false;
  out->generation = static_cast<uint32_t>(lexer.Number() < 65536 ? lexer.Number() : 0);
  if (lexer.Next() != PdfLexer::Token::kKeyword || lexer.Text() != "obj") return false;
  if (!lexer.ReadObject(&out->value)) {
    // "n 0 obj endobj" is an object too: null.
    if (lexer.Text() != "endobj") return false;
    out->value = PdfObject();
    return true;
  }
  const size_t afterValue = lexer.Position();
  if (out->value.IsDictionary() && lexer.Next() == PdfLexer::Token::kKeyword &&
      lexer.Text() == "stream") {
    lexer.SkipEndOfLine();
    out->hasStream = true;
    out->streamStart = lexer.Position();
  } else {
    lexer.Seek(afterValue);
  }
  return true;
}

PdfDocument::Loaded* PdfDocument::Load(uint32_t number) {
  auto found = loaded_.find(number);
  if (found != loaded_.end()) return found->second.get();
  if (number >= entries_.size() || failed_.count(number) != 0 ||
      !loading_.insert(number).second) {
    return nullptr;
  }
  Entry entry = entries_[number];
  Loaded* result = nullptr;
  std::unique_ptr<Loaded> object(new Loaded());
  if (entry.type == 1) {
    if (ParseAt(entry.offset, number, object.get())) {
      if (encrypted_ && number != encryptNumber_) {
        Decrypt(number, object->generation, &object->value, 0);
      }
      result = object.get();
      loaded_[number] = std::move(object);
    }
  } else if (entry.type == 2) {
    result = LoadFromObjectStream(number, entry);
  }
  loading_.erase(number);
  if (result == nullptr) {
    // The table pointed wrongly: once per document, a scan finds the objects instead.
    if (entry.type == 1 && !rebuilt_ && Rebuild(false)) {
      result = Load(number);
    }
    if (result == nullptr) failed_.insert(number);
  }
  return result;
}

PdfDocument::Loaded* PdfDocument::LoadFromObjectStream(uint32_t number, const Entry& entry) {
  ObjectStream* stream = OpenObjectStream(entry.offset);
  if (stream == nullptr) return nullptr;
  size_t index = entry.index;
  if (index >= stream->offsets.size() || stream->offsets[index].first != number) {
    // A wrong index: the stream's own list says where the object is.
    index = stream->offsets.size();
    for (size_t i = 0; i < stream->offsets.size(); ++i) {
      if (stream->offsets[i].first == number) index = i;
    }
    if (index == stream->offsets.size()) return nullptr;
  }
  const size_t at = stream->first + stream->offsets[index].second;
  if (at >= stream->data.size()) return nullptr;
  std::unique_ptr<Loaded> object(new Loaded());
  PdfLexer lexer(stream->data.data(), stream->data.size(), at);
  if (!lexer.ReadObject(&object->value)) return nullptr;
  Loaded* result = object.get();
  loaded_[number] = std::move(object);
  return result;
}

PdfDocument::ObjectStream* PdfDocument::OpenObjectStream(uint32_t number) {
  auto found = objectStreams_.find(number);
  if (found != objectStreams_.end()) return found->second.get();
  // An object stream is never itself inside an object stream; that ends such cycles.
  if (number >= entries_.size() || entries_[number].type != 1) return nullptr;
  PdfObject reference;
  reference.kind = PdfObject::Kind::kReference;
  reference.objectNumber = number;
  std::unique_ptr<ObjectStream> stream(new ObjectStream());
  if (StreamData(reference, &stream->data) != PdfDecodeResult::kDecoded) return nullptr;
  const PdfObject* object = Object(number);
  if (object == nullptr) return nullptr;
  const PdfObject* countValue = object->Get("N");
  const PdfObject* firstValue = object->Get("First");
  const int64_t count = countValue != nullptr ? countValue->Integer(-1) : -1;
  const int64_t first = firstValue != nullptr ? firstValue->Integer(-1) : -1;
  if (count < 0 || first < 0 || static_cast<uint64_t>(first) > stream->data.size()) return nullptr;
  stream->first = static_cast<size_t>(first);
  PdfLexer lexer(stream->data.data(), stream->first);
  for (int64_t i = 0; i < count && i < static_cast<int64_t>(kMaxPdfObjects); ++i) {
    if (lexer.Next() != PdfLexer::Token::kNumber) break;
    const double objectNumber = lexer.Number();
    if (lexer.Next() != PdfLexer::Token::kNumber) break;
    const double offset = lexer.Number();
    if (!(objectNumber >= 0) || objectNumber >= kMaxPdfObjects || !(offset >= 0) ||
        offset > static_cast<double>(stream->data.size())) {
      break;
    }
    stream->offsets.push_back({static_cast<uint32_t>(objectNumber), static_cast<size_t>(offset)});
  }
  ObjectStream* result = stream.get();
  objectStreams_[number] = std::move(stream);
  return result;
}

const PdfObject* PdfDocument::Object(uint32_t number) {
  Loaded* object = Load(number);
  return object != nullptr ? &object->value : nullptr;
}

const PdfObject& PdfDocument::Resolve(const PdfObject& value) {
  const PdfObject* current = &value;
  for (int i = 0; i < kMaxReferenceChain && current->IsReference(); ++i) {
    current = Object(current->objectNumber);
    if (current == nullptr) return null_;
  }
  return current->IsReference() ? null_ : *current;
}

const PdfObject& PdfDocument::Get(const PdfObject& dictionary, const char* key) {
  const PdfObject* value = dictionary.Get(key);
  return value != nullptr ? Resolve(*value) : null_;
}

// --- Streams ----------------------------------------------------------------------------

bool PdfDocument::RawStream(uint32_t number, const Loaded& object, size_t* start, size_t* size) {
  if (!object.hasStream || object.streamStart > file_.size()) return false;
  *start = object.streamStart;
  const PdfObject* lengthValue = object.value.Get("Length");
  int64_t length = -1;
  if (lengthValue != nullptr && lengthValue->IsNumber()) {
    length = lengthValue->Integer(-1);
  } else if (lengthValue != nullptr && lengthValue->IsReference() &&
             lengthValue->objectNumber != number && number != UINT32_MAX) {
    length = Resolve(*lengthValue).Integer(-1);
  }
  // The declared length counts when "endstream" follows it; otherwise that keyword is
  // searched for, so that a length past the file's end or a wrong one costs nothing.
  if (length >= 0 && static_cast<uint64_t>(length) <= file_.size() - *start) {
    PdfLexer lexer(file_.data(), file_.size(), *start + static_cast<size_t>(length));
    lexer.SkipSpace();
    if (file_.compare(lexer.Position(), 9, "endstream") == 0) {
      *size = static_cast<size_t>(length);
      return true;
    }
  }
  size_t end = file_.find("endstream", *start);
  if (end == std::string::npos) end = file_.size();
  size_t cut = end;
  if (cut > *start && file_[cut - 1] == '\n') --cut;
  if (cut > *start && file_[cut - 1] == '\r') --cut;
  *size = cut - *start;
  return true;
}

PdfDecodeResult PdfDocument::StreamData(const PdfObject& reference, size_t most,
                                        std::string* out) {
  out->clear();
  if (!reference.IsReference()) return PdfDecodeResult::kUnknown;
  Loaded* object = Load(reference.objectNumber);
  size_t start = 0;
  size_t size = 0;
  if (object == nullptr || !RawStream(reference.objectNumber, *object, &start, &size)) {
    return PdfDecodeResult::kUnknown;
  }
  if (decodedBytes_ >= kMaxPdfDocumentBytes) return PdfDecodeResult::kDecoded;
  const size_t budget = kMaxPdfDocumentBytes - decodedBytes_;
  size_t cap = budget < kMaxPdfStreamBytes ? budget : kMaxPdfStreamBytes;
  if (most < cap) cap = most;
  PdfDecodeResult result;
  const PdfObject* type = object->value.Get("Type");
  if (encrypted_ && !(type != nullptr && type->IsName("XRef"))) {
    std::string raw(file_, start, size);
    security_.Decrypt(true, reference.objectNumber, object->generation, &raw);
    result = DecodePdfStream(object->value, raw.data(), raw.size(), cap, out);
  } else {
    result = DecodePdfStream(object->value, file_.data() + start, size, cap, out);
  }
  decodedBytes_ += out->size();
  return result;
}

void PdfDocument::Decrypt(uint32_t number, uint32_t generation, PdfObject* value, int depth) {
  if (depth > kMaxPdfNesting) return;
  if (value->IsString()) {
    security_.Decrypt(false, number, generation, &value->bytes);
  } else {
    for (PdfObject& item : value->items) Decrypt(number, generation, &item, depth + 1);
  }
}

}  // namespace quorbix
