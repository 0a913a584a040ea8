#include "engine/readers/pdf_object.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace quorbix {

const PdfObject* PdfObject::Get(const char* key) const {
  if (kind != Kind::kDictionary) return nullptr;
  // Backwards, so that a key given twice reads as its last value.
  for (size_t i = keys.size(); i-- > 0;) {
    if (keys[i] == key) return &items[i];
  }
  return nullptr;
}

int64_t PdfObject::Integer(int64_t fallback) const {
  if (kind != Kind::kNumber || std::isnan(number)) return fallback;
  if (number >= 9.2e18) return INT64_MAX;
  if (number <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(number);
}

void PdfObject::Put(std::string key, PdfObject value) {
  keys.push_back(std::move(key));
  items.push_back(std::move(value));
}

}  // namespace quorbix
