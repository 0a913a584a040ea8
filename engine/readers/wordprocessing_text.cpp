#include "engine/readers/wordprocessing_text.h"

#include <cstring>

#include "engine/readers/package_parts.h"

namespace quorbix {

namespace {

// The elements that end a word wherever they begin or end.
bool Separates(const char* local) {
  static const char* const kBoundaries[] = {"p",       "tc",  "tab",         "br",       "cr",
                                            "ptab",    "sym", "txbxContent", "footnote", "endnote",
                                            "comment", "hdr", "ftr"};
  for (const char* boundary : kBoundaries) {
    if (strcmp(local, boundary) == 0) return true;
  }
  return false;
}

// Subtrees whose text is no text of the document: deleted and moved-away runs.
bool IsRemoved(const char* local) {
  return strcmp(local, "del") == 0 || strcmp(local, "moveFrom") == 0;
}

}  // namespace

void WordprocessingText::Field(const char* kind) {
  if (kind == nullptr) return;
  if (strcmp(kind, "begin") == 0) {
    fields_.push_back(true);
    ++instructions_;
  } else if (strcmp(kind, "separate") == 0) {
    if (!fields_.empty() && fields_.back()) {
      fields_.back() = false;
      --instructions_;
    }
  } else if (strcmp(kind, "end") == 0 && !fields_.empty()) {
    if (fields_.back()) --instructions_;
    fields_.pop_back();
  }
}

bool WordprocessingText::Start(const XmlName& name, const XmlAttributes& attributes) {
  if (!name.In(kWordprocessingMl.transitional) && !name.In(kWordprocessingMl.strict)) return false;
  const char* local = name.local;
  if (strcmp(local, "t") == 0) {
    inText_ = true;
  } else if (IsRemoved(local)) {
    return true;
  } else if (strcmp(local, "fldChar") == 0) {
    Field(OoxmlAttribute(attributes, kWordprocessingMl, "fldCharType"));
  } else if (strcmp(local, "noBreakHyphen") == 0) {
    if (instructions_ == 0) text_->Append("-", 1);
  } else if (Separates(local)) {
    text_->Separate();
  }
  return false;
}

void WordprocessingText::End(const XmlName& name) {
  if (!name.In(kWordprocessingMl.transitional) && !name.In(kWordprocessingMl.strict)) return;
  if (strcmp(name.local, "t") == 0) {
    inText_ = false;
  } else if (Separates(name.local)) {
    text_->Separate();
  }
}

void WordprocessingText::Text(const char* text, size_t length) {
  if (inText_ && instructions_ == 0) text_->Append(text, length);
}

}  // namespace quorbix
