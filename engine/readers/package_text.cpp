#include "engine/readers/package_text.h"

namespace quorbix {

void PackageText::Append(const char* utf8, size_t length) {
  if (full_) return;
  const size_t room = limit_ - utf8_.size();
  if (length > room) {
    // Cut before the character that would not fit whole.
    length = room;
    while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80) --length;
    full_ = true;
  }
  utf8_.append(utf8, length);
}

void PackageText::Separate() {
  if (full_ || utf8_.empty() || utf8_.back() == ' ') return;
  if (utf8_.size() == limit_) {
    full_ = true;
    return;
  }
  utf8_.push_back(' ');
}

void PackageText::Clear() {
  utf8_.clear();
  full_ = false;
  text_ = "";
  length_ = 0;
}

bool PackageText::Convert() {
  text_ = "";
  length_ = 0;
  if (utf8_.empty()) return true;
  const TextDecoder::Choice utf8{TextEncoding::kUtf8, 0};
  return decoder_.Decode(utf8_.data(), utf8_.size(), utf8, false, &text_, &length_);
}

}  // namespace quorbix
