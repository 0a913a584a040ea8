// The text of the parts of an Office Open XML spreadsheet: the shared strings, the
// sheets' names in the workbook (and which parts the sheets are), and the inline strings
// and text results of formulas in a sheet. Numbers are left out.
#pragma once

#include <string>
#include <vector>

#include "engine/readers/ooxml_handler.h"
#include "engine/readers/package_text.h"

namespace quorbix {

class SpreadsheetText : public OoxmlHandler {
 public:
  explicit SpreadsheetText(PackageText* text) : text_(text) {}
  // The relationship ids of the sheets the workbook lists, in its order.
  const std::vector<std::string>& SheetIds() const { return sheetIds_; }

 private:
  bool Start(const XmlName& name, const XmlAttributes& attributes) override;
  void End(const XmlName& name) override;
  void Text(const char* text, size_t length) override;

  PackageText* text_;
  bool inText_ = false;       // inside t of a shared or inline string
  bool inTextValue_ = false;  // inside v of a cell whose value is a formula's text
  bool textCell_ = false;     // the open cell holds a formula's text
  std::vector<std::string> sheetIds_;
};

}  // namespace quorbix
