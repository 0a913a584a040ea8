// What the three pages of the index wizard share: the window frame with its
// banner picture, the Back / Next (or Start) / Cancel buttons, the keyboard
// (first focus, Enter and Esc) and the way out of the wizard.
#pragma once

#include <windows.h>

#include "frontend/ui/layout.h"
#include "frontend/ui/window.h"

namespace quorbix {

class IndexWizard;

class WizardPage : public ui::Window {
 public:
  // Control ids of the buttons every page has; the forward button is Next or Start.
  static constexpr int kBackId = 11;
  static constexpr int kForwardId = 12;
  static constexpr int kCancelId = 13;
  static constexpr int kBannerId = 14;

  // wizard (not owned) outlives the page.
  explicit WizardPage(IndexWizard* wizard) : wizard_(wizard) {}

  // Shows the page, with its top-left corner where from's is when from is given (so the
  // wizard does not jump between pages), and gives the focus to its first control.
  void Enter(const WizardPage* from);

 protected:
  // Creates the page window with caption and its picture; false on failure. The page's own
  // controls follow, then AddButtons, so that Tab goes in reading order.
  bool CreatePage(const char* className, const char* caption);
  // Adds Back, the forward button (forwardCaption) and Cancel; false on failure.
  bool AddButtons(const char* forwardCaption);
  // Adds a child control in the wizard's text font (or heading font); place in twips.
  HWND AddControl(const char* className, const char* text, DWORD style, const ui::TwipsRect& place,
                  int id, DWORD exStyle = 0);
  HWND AddLabel(const char* text, const ui::TwipsRect& place, int id, bool heading = false);
  // Hides the page and hands control back to the wizard's host.
  void LeaveWizard(bool focusQuery);

  // The control that has the focus when the page is shown.
  virtual HWND FirstFocus() const { return Control(kForwardId); }
  // The button that Enter presses while the focus is on none of the three buttons.
  virtual int PrimaryButton() const { return kForwardId; }
  // Draws the primary button as the default one and the other two as plain buttons.
  void MarkPrimaryButton();

  virtual void OnBack() = 0;
  virtual void OnForward() = 0;
  virtual void OnCancel() { LeaveWizard(false); }
  virtual void OnCloseBox() { LeaveWizard(true); }

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  IndexWizard* wizard_;

 private:
  // Runs the handler of button id when that button is enabled.
  void Press(int id);
  // The button Enter presses now: the focused one of the three, else the primary one.
  int DefaultButton() const;
};

}  // namespace quorbix
