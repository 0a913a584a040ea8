#include "engine/readers/presentation_text.h"

#include <cstring>

#include "engine/readers/package_parts.h"

namespace quorbix {

namespace {

constexpr size_t kMaxSlides = 20000;

bool IsDrawing(const XmlName& name) {
  return name.In(kDrawingMl.transitional) || name.In(kDrawingMl.strict);
}

// DrawingML elements that end a word where they begin or end.
bool Separates(const char* local) {
  return strcmp(local, "p") == 0 || strcmp(local, "br") == 0 || strcmp(local, "tc") == 0 ||
         strcmp(local, "txBody") == 0;
}

}  // namespace

bool PresentationText::Start(const XmlName& name, const XmlAttributes& attributes) {
  if (IsDrawing(name)) {
    if (strcmp(name.local, "t") == 0) {
      inText_ = true;
    } else if (Separates(name.local)) {
      text_->Separate();
    }
  } else if (IsOoxml(name, kPresentationMl, "sldId")) {
    const char* id = OoxmlAttribute(attributes, kRelationshipsMl, "id");
    if (id != nullptr && slideIds_.size() < kMaxSlides) slideIds_.push_back(id);
  } else if (IsOoxml(name, kPresentationMl, "sp")) {
    text_->Separate();
  }
  return false;
}

void PresentationText::End(const XmlName& name) {
  if (IsDrawing(name)) {
    if (strcmp(name.local, "t") == 0) {
      inText_ = false;
    } else if (Separates(name.local)) {
      text_->Separate();
    }
  } else if (IsOoxml(name, kPresentationMl, "sp")) {
    text_->Separate();
  }
}

void PresentationText::Text(const char* text, size_t length) {
  if (inText_) text_->Append(text, length);
}

}  // namespace quorbix
