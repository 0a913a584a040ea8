#include "frontend/wizard/wizard_page.h"

#include "frontend/ui/painting.h"
#include "frontend/wizard/index_wizard.h"

namespace quorbix {

namespace {

// Outer size of every page and the place of the shared controls, in twips.
constexpr int kPageWidth = 7400;
constexpr int kPageHeight = 5600;
constexpr ui::TwipsRect kBannerPlace = {120, 120, 1575, 4215};
constexpr ui::TwipsRect kBackPlace = {3615, 4455, 1095, 375};
constexpr ui::TwipsRect kForwardPlace = {4770, 4455, 1095, 375};
constexpr ui::TwipsRect kCancelPlace = {6075, 4455, 1095, 375};
constexpr ui::FontSpec kTextFont = {ui::kDialogFontFace, 8.25};
constexpr ui::FontSpec kHeadingFont = {"Arial", 12, true};
constexpr ui::FontSpec kBannerFont = {"Arial", 16, true};

}  // namespace

bool WizardPage::CreatePage(const char* className, const char* caption) {
  // A minimize box: a build of a whole drive takes minutes, and the page cannot be closed
  // meanwhile, so the user may put it out of the way.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  if (!CreateTopLevel(className, caption, style, kPageWidth, kPageHeight, nullptr)) {
    return false;
  }
  // The product's banner at the page's left, drawn as the main window draws its own.
  return AddControl("STATIC", "", WS_VISIBLE | SS_OWNERDRAW, kBannerPlace, kBannerId) != nullptr;
}

bool WizardPage::AddButtons(const char* forwardCaption) {
  const DWORD style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  return AddControl("BUTTON", "< &Back", style, kBackPlace, kBackId) != nullptr &&
         AddControl("BUTTON", forwardCaption, style, kForwardPlace, kForwardId) != nullptr &&
         AddControl("BUTTON", "Cancel", style, kCancelPlace, kCancelId) != nullptr;
}

HWND WizardPage::AddControl(const char* className, const char* text, DWORD style,
                            const ui::TwipsRect& place, int id, DWORD exStyle) {
  HWND control = ui::CreateControl(Handle(), className, text, style, place, id, exStyle);
  if (control != nullptr) {
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(Font(kTextFont)), FALSE);
  }
  return control;
}

HWND WizardPage::AddLabel(const char* text, const ui::TwipsRect& place, int id, bool heading) {
  HWND label = AddControl("STATIC", text, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, place, id);
  if (label != nullptr && heading) {
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(Font(kHeadingFont)), FALSE);
  }
  return label;
}

void WizardPage::Enter(const WizardPage* from) {
  if (from != nullptr && from->Handle() != nullptr) {
    RECT place;
    GetWindowRect(from->Handle(), &place);
    MoveTo(place.left, place.top);
  }
  MarkPrimaryButton();
  Show();
  SetFocus(FirstFocus());
}

void WizardPage::MarkPrimaryButton() {
  for (int id : {kBackId, kForwardId, kCancelId}) {
    const WPARAM style = id == PrimaryButton() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    SendMessageA(Control(id), BM_SETSTYLE, style, TRUE);
  }
}

void WizardPage::LeaveWizard(bool focusQuery) {
  Hide();
  wizard_->host_->WizardClosed(focusQuery);
}

void WizardPage::Press(int id) {
  if (!IsWindowEnabled(Control(id))) return;
  switch (id) {
    case kBackId:
      OnBack();
      break;
    case kForwardId:
      OnForward();
      break;
    case kCancelId:
      OnCancel();
      break;
    default:
      break;
  }
}

int WizardPage::DefaultButton() const {
  const HWND focus = GetFocus();
  for (int id : {kBackId, kForwardId, kCancelId}) {
    if (focus != nullptr && focus == Control(id)) return id;
  }
  return PrimaryButton();
}

LRESULT WizardPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kBackId:
        case kForwardId:
        case kCancelId:
          if (HIWORD(wParam) == BN_CLICKED) Press(LOWORD(wParam));
          return 0;
        case IDOK:  // Enter when the dialog manager found no default button
          Press(DefaultButton());
          return 0;
        case IDCANCEL:  // Esc
          Press(kCancelId);
          return 0;
        default:
          break;
      }
      break;
    case DM_GETDEFID:
      return MAKELRESULT(DefaultButton(), DC_HASDEFID);
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item != nullptr && item->CtlID == static_cast<UINT>(kBannerId)) {
        ui::DrawBanner(*item, Font(kBannerFont));
        return TRUE;
      }
      break;
    }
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
