// One value of a PDF file's object syntax: null, boolean, number, string, name, array,
// dictionary or a reference to an indirect object. Values own their parts; a file's
// objects are bounded in size and nesting by the parser that makes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorbix {

struct PdfObject {
  enum class Kind : uint8_t { kNull, kBool, kNumber, kString, kName, kArray, kDictionary, kReference };

  Kind kind = Kind::kNull;
  double number = 0;              // kNumber, and kBool as 0 or 1
  std::string bytes;              // kString (its bytes), kName (without the slash)
  std::vector<PdfObject> items;   // kArray elements; kDictionary values
  std::vector<std::string> keys;  // kDictionary keys, one for each value
  uint32_t objectNumber = 0;      // kReference
  uint32_t generation = 0;        // kReference

  bool IsNull() const { return kind == Kind::kNull; }
  bool IsNumber() const { return kind == Kind::kNumber; }
  bool IsString() const { return kind == Kind::kString; }
  bool IsArray() const { return kind == Kind::kArray; }
  bool IsDictionary() const { return kind == Kind::kDictionary; }
  bool IsReference() const { return kind == Kind::kReference; }
  // True when this is the name given (without its slash).
  bool IsName(const char* name) const { return kind == Kind::kName && bytes == name; }
  bool IsAnyName() const { return kind == Kind::kName; }

  // The dictionary's value for key, or null when there is none or this is no dictionary.
  const PdfObject* Get(const char* key) const;
  // The number as an integer clamped to the int64 range; fallback when this is no number.
  int64_t Integer(int64_t fallback = 0) const;
  // Appends key and value to a dictionary (the newer value wins in Get).
  void Put(std::string key, PdfObject value);
  // Makes this null again, keeping the memory of its parts for the next value read into it.
  void Reset() {
    kind = Kind::kNull;
    number = 0;
    bytes.clear();
    items.clear();
    keys.clear();
    objectNumber = 0;
    generation = 0;
  }
};

}  // namespace quorbix
