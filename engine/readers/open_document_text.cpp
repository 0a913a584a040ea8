#include "engine/readers/open_document_text.h"

#include <cstring>

namespace quorbix {

namespace {

const char kText[] = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
const char kTable[] = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
const char kDrawing[] = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
const char kOffice[] = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const char kSvg[] = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
const char kDublinCore[] = "http://purl.org/dc/elements/1.1/";
const char kMeta[] = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";

// A drawing element other than a link holds no character data of its own, only
// paragraphs (a text box, a shape's text) or titles and descriptions.
bool IsShape(const XmlName& name) { return name.In(kDrawing) && strcmp(name.local, "a") != 0; }

}  // namespace

bool OpenDocumentText::Skips(const XmlName& name) const {
  if (name.Is(kText, "tracked-changes") || name.Is(kText, "note-citation") ||
      name.Is(kText, "ruby-text") || name.In(kDublinCore) || name.Is(kMeta, "date-string") ||
      name.Is(kSvg, "title") || name.Is(kSvg, "desc")) {
    return true;
  }
  return options_.masterPagesOnly &&
         (name.Is(kOffice, "styles") || name.Is(kOffice, "automatic-styles") ||
          name.Is(kOffice, "font-face-decls"));
}

bool OpenDocumentText::Separates(const XmlName& name) const {
  if (name.In(kText)) {
    static const char* const kBoundaries[] = {"p",          "h",    "s",         "tab",
                                              "line-break", "note", "note-body", "list-item"};
    for (const char* boundary : kBoundaries) {
      if (strcmp(name.local, boundary) == 0) return true;
    }
    return false;
  }
  return name.Is(kTable, "table-cell") || name.Is(kTable, "covered-table-cell") ||
         name.Is(kOffice, "annotation") || IsShape(name);
}

void OpenDocumentText::OnStart(const XmlName& name, const XmlAttributes& attributes) {
  if (skipDepth_ > 0 || Skips(name)) {
    ++skipDepth_;
    return;
  }
  if (Separates(name)) text_->Separate();
  bool collect = !collecting_.empty() && collecting_.back();
  if (name.Is(kText, "p") || name.Is(kText, "h")) {
    collect = true;
  } else if (IsShape(name) || name.Is(kOffice, "annotation")) {
    collect = false;
  }
  collecting_.push_back(collect);
  if (options_.sheetNames && name.Is(kTable, "table")) {
    const char* sheet = attributes.Find("name");
    if (sheet != nullptr) {
      text_->Append(sheet, strlen(sheet));
      text_->Separate();
    }
  }
}

void OpenDocumentText::OnEnd(const XmlName& name) {
  if (skipDepth_ > 0) {
    --skipDepth_;
    return;
  }
  if (!collecting_.empty()) collecting_.pop_back();
  if (Separates(name)) text_->Separate();
}

void OpenDocumentText::OnText(const char* text, size_t length) {
  if (skipDepth_ == 0 && !collecting_.empty() && collecting_.back()) text_->Append(text, length);
}

}  // namespace quorbix
