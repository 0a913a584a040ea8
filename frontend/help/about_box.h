// The about box: title, version, description, a warning, and a button that
// starts the system information tool.
#pragma once

#include <windows.h>

#include <string>

#include "frontend/ui/message_box.h"
#include "frontend/ui/painting.h"
#include "frontend/ui/window.h"

namespace quorbix {

class AboutBox : public ui::Window {
 public:
  // The ids of the box's controls (child window ids). The OK button is IDOK so that dialog-style
  // keyboard handling presses it.
  enum ControlId {
    kOkButton = IDOK,
    kSysInfoButton = 1001,
    kIcon,
    kTitleLabel,
    kVersionLabel,
    kDescriptionLabel,
    kDisclaimerLabel,
  };

  AboutBox() = default;
  ~AboutBox() override;

  // Creates the box when it does not exist, centred over centreOver (or the screen when
  // null), and shows it, not modal. The box has no owner, so any window can come in front.
  void Open(HWND centreOver);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The services of the system information start, replaceable by a derived class: the
  // registry root of its two lookups, the program start (true when the program started)
  // and the message box (returns the button pressed).
  virtual HKEY SysInfoRoot() const { return HKEY_LOCAL_MACHINE; }
  virtual bool StartProgram(const std::string& path);
  virtual int ShowMessage(const char* text, const char* title, UINT flags);
  // Whether a high-contrast theme is on; a derived class may pretend.
  virtual bool HighContrast() const { return ui::HighContrastOn(); }

 private:
  // Creates the box and its controls, centred over centreOver (or the screen).
  bool Load(HWND centreOver);
  void Paint();
  // Starts the system information tool, or tells the user that it is unavailable.
  void StartSysInfo();
  void OnCommand(int id);
  LRESULT ColorLabel(HDC dc, HWND label);
  // Shows the program's icon in the size of the box's DPI.
  void ShowIcon();
  void OnDpiChanged(int oldDpi, int newDpi) override;
  void OnDestroyed() override;

  HICON icon_ = nullptr;  // the program's icon at the box's DPI
  HWND lastFocus_ = nullptr;
};

// What a registry lookup found.
enum class KeyValue {
  kMissing,    // the key cannot be opened or the value not be read into 1,024 bytes
  kNotString,  // the value is there, of another type than REG_SZ
  kString,     // the value is a string
};

// Reads the string value valueName of key keyName under root into *text (empty unless the
// result is kString).
KeyValue GetKeyValue(HKEY root, const char* keyName, const char* valueName, std::string* text);

}  // namespace quorbix
