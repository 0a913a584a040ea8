#include "engine/readers/document_text.h"

namespace quorbix {

DocumentText::~DocumentText() = default;

bool DocumentText::Load(const char* path, uint32_t sizeHint, size_t limit, bool html) {
  text_ = "";
  length_ = 0;
  if (!bytes_.Read(path, "r", sizeHint, limit)) return false;
  if (TextDecoder::MayBeUtf16(bytes_.Data(), bytes_.Size(), html) &&
      !bytes_.Read(path, "rb", sizeHint, limit)) {
    return false;
  }
  const char* bytes = bytes_.Data();
  const size_t count = bytes_.Size();
  const TextDecoder::Choice choice =
      html ? TextDecoder::ForHtml(bytes, count) : TextDecoder::ForText(bytes, count);
  const char* text;
  size_t length;
  if (count == 0 || !decoder_.Decode(bytes, count, choice, html, &text, &length)) {
    return count == 0;
  }
  text_ = text;
  length_ = length;
  return true;
}

}  // namespace quorbix
