// What the three pages of the index wizard share: the window frame with its
// decorative picture, the Back / Next (or Start) / Cancel buttons and the way
// out of the wizard.
#pragma once

#include <windows.h>

#include "frontend/main/ui_kit.h"

namespace quorbix {

class IndexWizard;

class WizardPage : public ui::Window {
 public:
  // Control ids of the buttons every page has; the forward button is Next or Start.
  static constexpr int kBackId = 11;
  static constexpr int kForwardId = 12;
  static constexpr int kCancelId = 13;
  static constexpr int kImageId = 14;

  // wizard (not owned) outlives the page.
  explicit WizardPage(IndexWizard* wizard) : wizard_(wizard) {}

 protected:
  // Creates the page window with caption, its picture and its three buttons; false on failure.
  bool CreatePage(const char* className, const char* caption, const char* forwardCaption);
  // Adds a child control in the wizard's text font (or heading font); place in twips.
  HWND AddControl(const char* className, const char* text, DWORD style, const ui::TwipsRect& place,
                  int id, DWORD exStyle = 0);
  HWND AddLabel(const char* text, const ui::TwipsRect& place, int id, bool heading = false);
  HWND Control(int id) const { return GetDlgItem(Handle(), id); }
  // Hides the page and hands control back to the wizard's host.
  void LeaveWizard(bool focusQuery);

  virtual void OnBack() = 0;
  virtual void OnForward() = 0;
  virtual void OnCancel() { LeaveWizard(false); }
  virtual void OnCloseBox() { LeaveWizard(true); }

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  IndexWizard* wizard_;
};

}  // namespace quorbix
