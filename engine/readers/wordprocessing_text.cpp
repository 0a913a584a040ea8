#include "engine/readers/wordprocessing_text.h"

#include <cstring>

#include "engine/readers/package_parts.h"

namespace quorbix {

namespace {

// What an element of the word processing namespace is to this reader.
enum class Role {
  kOther,
  kText,           // w:t
  kRemoved,        // deleted and moved-away runs: no text of the document
  kFieldChar,      // where a complex field begins, turns to its result, or ends
  kNoBreakHyphen,  // a hyphen within a word
  kBoundary,       // ends a word wherever it begins or ends
};

// The role of the element local. Parts hold millions of elements, nearly all of them
// properties, so the name is told apart by its first letter before it is compared.
Role RoleOf(const char* local) {
  const auto is = [local](const char* name) { return strcmp(local + 1, name + 1) == 0; };
  switch (local[0]) {
    case 't':
      if (local[1] == '\0') return Role::kText;
      return is("tc") || is("tab") || is("txbxContent") ? Role::kBoundary : Role::kOther;
    case 'p':
      return local[1] == '\0' || is("ptab") ? Role::kBoundary : Role::kOther;
    case 'b':
      return is("br") ? Role::kBoundary : Role::kOther;
    case 'c':
      return is("cr") || is("comment") ? Role::kBoundary : Role::kOther;
    case 's':
      return is("sym") ? Role::kBoundary : Role::kOther;
    case 'f':
      if (is("fldChar")) return Role::kFieldChar;
      return is("footnote") || is("ftr") ? Role::kBoundary : Role::kOther;
    case 'e':
      return is("endnote") ? Role::kBoundary : Role::kOther;
    case 'h':
      return is("hdr") ? Role::kBoundary : Role::kOther;
    case 'd':
      return is("del") ? Role::kRemoved : Role::kOther;
    case 'm':
      return is("moveFrom") ? Role::kRemoved : Role::kOther;
    case 'n':
      return is("noBreakHyphen") ? Role::kNoBreakHyphen : Role::kOther;
    default:
      return Role::kOther;
  }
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
  if (!kWordprocessingMl.Holds(name)) return false;
  switch (RoleOf(name.local)) {
    case Role::kText:
      inText_ = true;
      break;
    case Role::kRemoved:
      return true;
    case Role::kFieldChar:
      Field(OoxmlAttribute(attributes, kWordprocessingMl, "fldCharType"));
      break;
    case Role::kNoBreakHyphen:
      if (instructions_ == 0) text_->Append("-", 1);
      break;
    case Role::kBoundary:
      text_->Separate();
      break;
    case Role::kOther:
      break;
  }
  return false;
}

void WordprocessingText::End(const XmlName& name) {
  if (!kWordprocessingMl.Holds(name)) return;
  const Role role = RoleOf(name.local);
  if (role == Role::kText) {
    inText_ = false;
  } else if (role == Role::kBoundary) {
    text_->Separate();
  }
}

void WordprocessingText::Text(const char* text, size_t length) {
  if (inText_ && instructions_ == 0) text_->Append(text, length);
}

}  // namespace quorbix
