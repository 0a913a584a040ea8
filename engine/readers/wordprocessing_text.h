// The text of a word processing part of Office Open XML (the main document, a header or
// footer, the footnotes, endnotes or comments): the runs of a paragraph joined as they
// are, since a word may be stored across several; paragraphs, cells, tabs and breaks as
// word boundaries; deleted text and field instructions left out, field results kept.
#pragma once

#include <vector>

#include "engine/readers/ooxml_handler.h"
#include "engine/readers/package_text.h"

namespace quorbix {

class WordprocessingText : public OoxmlHandler {
 public:
  explicit WordprocessingText(PackageText* text) : text_(text) {}

 private:
  bool Start(const XmlName& name, const XmlAttributes& attributes) override;
  void End(const XmlName& name) override;
  void Text(const char* text, size_t length) override;
  void Field(const char* kind);

  PackageText* text_;
  bool inText_ = false;  // inside w:t
  // One entry for each open complex field: whether its instruction is still running.
  std::vector<bool> fields_;
  size_t instructions_ = 0;  // the open fields whose instruction is running
};

}  // namespace quorbix
