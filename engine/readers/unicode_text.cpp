#include "engine/readers/unicode_text.h"

#include <cstdlib>
#include <cstring>

namespace quorbix {

UnicodeText::~UnicodeText() { free(units_); }

void UnicodeText::Clear() {
  count_ = 0;
  full_ = false;
  // A large text's memory goes back rather than staying with the reader for good.
  constexpr size_t kKeptUnits = 1u << 16;
  if (capacity_ > kKeptUnits) {
    free(units_);
    units_ = nullptr;
    capacity_ = 0;
  }
}

bool UnicodeText::Grow() {
  if (full_ || capacity_ >= maxUnits_) {
    full_ = true;
    return false;
  }
  size_t wanted = capacity_ < 4096 ? 4096 : capacity_ * 2;
  if (wanted > maxUnits_) wanted = maxUnits_;
  char* grown = static_cast<char*>(realloc(units_, 2 * wanted));
  if (grown == nullptr) {
    full_ = true;
    return false;
  }
  units_ = grown;
  capacity_ = wanted;
  return true;
}

bool UnicodeText::AppendUtf16(const unsigned char* bytes, size_t count) {
  if (capacity_ - count_ < count) Reserve(count);
  const size_t n = capacity_ - count_ < count ? capacity_ - count_ : count;
  memcpy(units_ + 2 * count_, bytes, 2 * n);
  count_ += n;
  if (n < count) full_ = true;
  return n == count;
}

bool UnicodeText::AppendLatin1(const unsigned char* bytes, size_t count) {
  if (capacity_ - count_ < count) Reserve(count);
  const size_t n = capacity_ - count_ < count ? capacity_ - count_ : count;
  char* to = units_ + 2 * count_;
  for (size_t i = 0; i < n; ++i) {
    to[2 * i] = static_cast<char>(bytes[i]);
    to[2 * i + 1] = 0;
  }
  count_ += n;
  if (n < count) full_ = true;
  return n == count;
}

bool UnicodeText::Reserve(size_t units) {
  size_t wanted = count_ + (units < maxUnits_ ? units : maxUnits_);
  if (wanted > maxUnits_) wanted = maxUnits_;
  if (wanted <= capacity_) return true;
  char* grown = static_cast<char*>(realloc(units_, 2 * wanted));
  if (grown == nullptr) return false;
  units_ = grown;
  capacity_ = wanted;
  return true;
}

bool UnicodeText::ToAnsi(TextDecoder* decoder, const char** text, size_t* length) {
  if (count_ == 0) {
    *text = "";
    *length = 0;
    return true;
  }
  const TextDecoder::Choice utf16 = {TextEncoding::kUtf16LE, 0};
  return decoder->Decode(units_, 2 * count_, utf16, false, text, length);
}

}  // namespace quorbix
