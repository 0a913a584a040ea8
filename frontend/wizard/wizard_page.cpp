#include "frontend/wizard/wizard_page.h"

#include "frontend/wizard/index_wizard.h"

namespace quorbix {

namespace {

// Outer size of every page and the place of the shared controls, in twips.
constexpr int kPageWidth = 7400;
constexpr int kPageHeight = 5600;
constexpr ui::TwipsRect kImagePlace = {120, 120, 1575, 4215};
constexpr ui::TwipsRect kBackPlace = {3615, 4455, 1095, 375};
constexpr ui::TwipsRect kForwardPlace = {4770, 4455, 1095, 375};
constexpr ui::TwipsRect kCancelPlace = {6075, 4455, 1095, 375};

}  // namespace

bool WizardPage::CreatePage(const char* className, const char* caption,
                            const char* forwardCaption) {
  if (!CreateTopLevel(className, caption, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, kPageWidth,
                      kPageHeight, nullptr)) {
    return false;
  }
  // Image1: the decorative picture at the page's left.
  return AddControl("STATIC", "", WS_VISIBLE | SS_GRAYRECT, kImagePlace, kImageId) != nullptr &&
         AddControl("BUTTON", "< Back", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kBackPlace,
                    kBackId) != nullptr &&
         AddControl("BUTTON", forwardCaption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                    kForwardPlace, kForwardId) != nullptr &&
         AddControl("BUTTON", "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kCancelPlace,
                    kCancelId) != nullptr;
}

HWND WizardPage::AddControl(const char* className, const char* text, DWORD style,
                            const ui::TwipsRect& place, int id, DWORD exStyle) {
  HWND control = ui::CreateControl(Handle(), className, text, style, place, id, exStyle);
  if (control != nullptr && wizard_->textFont_ != nullptr) {
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(wizard_->textFont_), FALSE);
  }
  return control;
}

HWND WizardPage::AddLabel(const char* text, const ui::TwipsRect& place, int id, bool heading) {
  HWND label = AddControl("STATIC", text, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, place, id);
  if (label != nullptr && heading && wizard_->headingFont_ != nullptr) {
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(wizard_->headingFont_), FALSE);
  }
  return label;
}

void WizardPage::LeaveWizard(bool focusQuery) {
  Hide();
  wizard_->host_->WizardClosed(focusQuery);
}

LRESULT WizardPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
          case kBackId:
            OnBack();
            return 0;
          case kForwardId:
            OnForward();
            return 0;
          case kCancelId:
            OnCancel();
            return 0;
          default:
            break;
        }
      }
      break;
    case WM_CLOSE:
      // The close box leaves the wizard; the page itself lives on for the next run.
      OnCloseBox();
      return 0;
    default:
      break;
  }
  return ui::Window::HandleMessage(message, wParam, lParam);
}

}  // namespace quorbix
