// The about box: title, version, description, a warning, and a button that
// starts the system information tool.
#pragma once

#include <windows.h>

#include <string>

#include "frontend/main/ui_kit.h"

namespace quorbix {

class AboutBox : public ui::Window {
 public:
  AboutBox() = default;
  ~AboutBox() override;

  // Creates the box when it does not exist and shows it, not modal. owner may be null.
  void Open(HWND owner);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Reads the string value valueName of key keyName under root into *text; false (and an
// empty text) when the key or value cannot be read or is not a string.
bool GetKeyValue(HKEY root, const char* keyName, const char* valueName, std::string* text);

}  // namespace quorbix
