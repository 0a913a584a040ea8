#include "engine/readers/spreadsheet_text.h"

#include <cstring>

#include "engine/readers/package_parts.h"

namespace quorbix {

namespace {

// A workbook names at most this many sheets for reading.
constexpr size_t kMaxSheets = 4096;

}  // namespace

bool SpreadsheetText::Start(const XmlName& name, const XmlAttributes& attributes) {
  if (!kSpreadsheetMl.Holds(name)) return false;
  const char* local = name.local;
  if (strcmp(local, "t") == 0) {
    inText_ = true;
  } else if (strcmp(local, "rPh") == 0) {
    return true;  // a phonetic reading, not the text itself
  } else if (strcmp(local, "si") == 0 || strcmp(local, "c") == 0) {
    text_->Separate();
    const char* type = strcmp(local, "c") == 0 ? attributes.Find("t") : nullptr;
    textCell_ = type != nullptr && strcmp(type, "str") == 0;
  } else if (strcmp(local, "v") == 0) {
    inTextValue_ = textCell_;
  } else if (strcmp(local, "sheet") == 0) {
    const char* sheetName = attributes.Find("name");
    if (sheetName != nullptr) {
      text_->Separate();
      text_->Append(sheetName, strlen(sheetName));
      text_->Separate();
    }
    const char* id = OoxmlAttribute(attributes, kRelationshipsMl, "id");
    if (id != nullptr && sheetIds_.size() < kMaxSheets) sheetIds_.push_back(id);
  } else if (strcmp(local, "headerFooter") == 0) {
    return true;  // layout codes with a few words of their own; not the sheet's text
  }
  return false;
}

void SpreadsheetText::End(const XmlName& name) {
  if (!kSpreadsheetMl.Holds(name)) return;
  const char* local = name.local;
  if (strcmp(local, "t") == 0) {
    inText_ = false;
  } else if (strcmp(local, "v") == 0) {
    inTextValue_ = false;
  } else if (strcmp(local, "si") == 0 || strcmp(local, "c") == 0) {
    textCell_ = false;
    text_->Separate();
  }
}

void SpreadsheetText::Text(const char* text, size_t length) {
  if (inText_ || inTextValue_) text_->Append(text, length);
}

}  // namespace quorbix
