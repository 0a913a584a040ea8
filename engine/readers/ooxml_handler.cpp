#include "engine/readers/ooxml_handler.h"

#include <cstring>

#include "engine/readers/package_parts.h"

namespace quorbix {

bool OoxmlHandler::AlternativeToSkip(const XmlName& name) {
  if (alternatives_.empty()) return false;
  if (name.Is(kMarkupCompatibility, "Choice")) {
    const bool read = alternatives_.back();
    alternatives_.back() = true;
    return read;
  }
  // The fallback is for a program that took none of the choices; this reader took one.
  return name.Is(kMarkupCompatibility, "Fallback") && alternatives_.back();
}

void OoxmlHandler::OnStart(const XmlName& name, const XmlAttributes& attributes) {
  if (skipDepth_ > 0) {
    ++skipDepth_;
    return;
  }
  if (name.In(kMarkupCompatibility)) {
    if (strcmp(name.local, "AlternateContent") == 0) {
      alternatives_.push_back(false);
    } else if (AlternativeToSkip(name)) {
      skipDepth_ = 1;
    }
    return;
  }
  if (Start(name, attributes)) skipDepth_ = 1;
}

void OoxmlHandler::OnEnd(const XmlName& name) {
  if (skipDepth_ > 0) {
    --skipDepth_;
    return;
  }
  if (name.In(kMarkupCompatibility)) {
    if (strcmp(name.local, "AlternateContent") == 0 && !alternatives_.empty()) {
      alternatives_.pop_back();
    }
    return;
  }
  End(name);
}

void OoxmlHandler::OnText(const char* text, size_t length) {
  if (skipDepth_ == 0) Text(text, length);
}

}  // namespace quorbix
