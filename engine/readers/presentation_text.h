// The text of the parts of an Office Open XML presentation: the order of the slides in
// the presentation part, and the text of a slide or of its notes (DrawingML paragraphs,
// breaks and table cells as word boundaries).
#pragma once

#include <string>
#include <vector>

#include "engine/readers/ooxml_handler.h"
#include "engine/readers/package_text.h"

namespace quorbix {

class PresentationText : public OoxmlHandler {
 public:
  explicit PresentationText(PackageText* text) : text_(text) {}
  // The relationship ids of the slides the presentation part lists, in its order.
  const std::vector<std::string>& SlideIds() const { return slideIds_; }

 private:
  bool Start(const XmlName& name, const XmlAttributes& attributes) override;
  void End(const XmlName& name) override;
  void Text(const char* text, size_t length) override;

  PackageText* text_;
  bool inText_ = false;  // inside a:t
  std::vector<std::string> slideIds_;
};

}  // namespace quorbix
