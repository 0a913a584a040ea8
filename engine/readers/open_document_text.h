// The text of an OpenDocument part (content.xml, or the master pages of styles.xml with
// their headers and footers): paragraphs and headings, with table cells, frames, notes,
// tabs, line breaks and runs of spaces as word boundaries; tracked deletions, note
// citations and the author and date of comments left out.
#pragma once

#include <vector>

#include "engine/readers/package_text.h"
#include "engine/readers/xml_stream.h"

namespace quorbix {

class OpenDocumentText : public XmlHandler {
 public:
  struct Options {
    bool masterPagesOnly = false;  // styles.xml: only its master pages hold text to read
    bool sheetNames = false;       // a spreadsheet: its tables' names are text
  };
  OpenDocumentText(PackageText* text, Options options) : text_(text), options_(options) {}

  void OnStart(const XmlName& name, const XmlAttributes& attributes) override;
  void OnEnd(const XmlName& name) override;
  void OnText(const char* text, size_t length) override;

 private:
  // What an element does: pass over its subtree, or begin or end text, or a word.
  bool Skips(const XmlName& name) const;
  bool Separates(const XmlName& name) const;

  PackageText* text_;
  Options options_;
  size_t skipDepth_ = 0;
  // For each open element: whether character data directly inside it is text.
  std::vector<bool> collecting_;
};

}  // namespace quorbix
