#include "frontend/help/help_window.h"

#include <commctrl.h>

#include "frontend/help/help_texts.h"
#include "frontend/ui/control_text.h"
#include "frontend/ui/layout.h"

namespace quorbix {

namespace {

constexpr char kClassName[] = "QuorbixHelpWindow";
constexpr char kCaption[] = "Quorbix Helpdesk";
constexpr char kFontFace[] = "Arial";
constexpr int kClientWidthTwips = 5850;
constexpr int kSmallHeightTwips = 1900;
constexpr int kLargeHeightTwips = 7000;
constexpr COLORREF kBandColor = RGB(255, 255, 128);
constexpr COLORREF kLinkColor = RGB(0, 0, 255);

// The window's fonts, by the FontKind of the labels' layout.
constexpr ui::FontSpec kFonts[] = {
    {kFontFace, 9, true},           // headings
    {kFontFace, 9.75, true, true},  // links
    {kFontFace, 9.75},              // topic texts
    {kFontFace, 9},                 // the longer topic text
};

// Where a topic's heading and text go when the topic is chosen.
constexpr int kShownLeft = 120;
constexpr int kHeadingTop = 1200;
constexpr int kTextTop = 1500;
constexpr int kTextWidth = 5650;
constexpr int kTextHeight = 4700;

// A heading keeps its created size when moved; the text labels wait below the small window.
constexpr int kHeadingWidth = 5655;
constexpr int kHeadingHeight = 255;
constexpr int kParkedTextTop = 2000;

// "Close help" sits right below the bottom edge of a shown topic text: any higher and the text
// label, which lies above it, hides the link's upper part.
constexpr ui::TwipsRect kClosePlace = {4680, kTextTop + kTextHeight, 1005, 240};

struct Topic {
  int link;
  int heading;
  int text;
};

constexpr Topic kTopics[] = {
    {HelpWindow::kIndexLink, HelpWindow::kIndexHeading, HelpWindow::kIndexText},
    {HelpWindow::kSearchLink, HelpWindow::kSearchHeading, HelpWindow::kSearchText},
    {HelpWindow::kHistoryLink, HelpWindow::kHistoryHeading, HelpWindow::kHistoryText},
    {HelpWindow::kDocLink, HelpWindow::kDocHeading, HelpWindow::kDocText},
};

bool IsLink(int id) {
  return id == HelpWindow::kIndexLink || id == HelpWindow::kSearchLink ||
         id == HelpWindow::kHistoryLink || id == HelpWindow::kDocLink ||
         id == HelpWindow::kCloseLink;
}

bool IsOnBand(int id) {
  return id == HelpWindow::kLinkBand || (IsLink(id) && id != HelpWindow::kCloseLink);
}

// Labels that lie in the band go first: siblings created earlier sit above later ones, so the
// band (with WS_CLIPSIBLINGS) paints around them.
struct LabelLayout {
  int id;
  const char* caption;
  ui::TwipsRect place;
  int font;  // index into the window's fonts
  bool visible;
  const char* tooltip;
};

}  // namespace

HelpWindow::~HelpWindow() {
  if (Handle() != nullptr) DestroyWindow(Handle());
  ReleaseResources();
}

void HelpWindow::Open(int x, int y) {
  if (Handle() == nullptr && !Load()) return;
  MoveTo(x, y);
  Show();
  HWND focus = GetFocus();
  if (focus == nullptr || GetParent(focus) != Handle()) SetFocus(Control(kIndexLink));
}

HelpWindow::TextColors HelpWindow::ColorsOf(int id) const {
  // Under a high-contrast theme only the system's own pairs: the band and its links take the
  // window pair, everything else the button face pair.
  if (HighContrast()) {
    if (IsOnBand(id)) return {GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)};
    return {GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE)};
  }
  const COLORREF text = IsLink(id) ? kLinkColor : GetSysColor(COLOR_BTNTEXT);
  return {text, IsOnBand(id) ? kBandColor : GetSysColor(COLOR_BTNFACE)};
}

bool HelpWindow::Load() {
  ui::LoadControlLibraries();  // the tooltips
  if (!CreateTopLevel(kClassName, kCaption,
                      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kClientWidthTwips,
                      kSmallHeightTwips, nullptr)) {
    return false;
  }
  bandBrush_ = CreateSolidBrush(ColorsOf(kLinkBand).back);
  tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(),
                             nullptr, GetModuleHandleA(nullptr), nullptr);

  const ui::TwipsRect parkedText = {kShownLeft, kParkedTextTop, kTextWidth, kTextHeight};
  const ui::TwipsRect parkedHeading = {kShownLeft, kHeadingTop, kHeadingWidth, kHeadingHeight};
  // The links keep clear of each other and within the band: "Create index" ends where
  // "Search results" begins, and "Document type" is as tall as the other links.
  const LabelLayout labels[] = {
      {kIndexLink, "Create index", {240, 750, 1440, 300}, kLinkFont, true, "How to create index"},
      {kSearchLink, "Search results", {1680, 750, 1455, 300}, kLinkFont, true, "Search results"},
      {kHistoryLink, "History", {3240, 750, 855, 300}, kLinkFont, true, "History"},
      {kDocLink, "Document type", {4200, 750, 1455, 300}, kLinkFont, true, "What to index"},
      {kWelcomeLabel,
       "Welcome to Quorbix helpdesk. Please click on the appropriate helpterm to find out more "
       "about  :",
       {240, 120, 5415, 495},
       kHeadingFont,
       true,
       nullptr},
      {kLinkBand, "", {120, 710, 5655, 375}, kHeadingFont, true, nullptr},
      {kIndexHeading, "Create index", parkedHeading, kHeadingFont, false, nullptr},
      {kSearchHeading, "Search results", parkedHeading, kHeadingFont, false, nullptr},
      {kHistoryHeading, "History", parkedHeading, kHeadingFont, false, nullptr},
      {kDocHeading, "Document type", parkedHeading, kHeadingFont, false, nullptr},
      {kIndexText, "", parkedText, kTextFont, false, nullptr},
      {kSearchText, "", parkedText, kSmallTextFont, true, nullptr},
      {kHistoryText, "", parkedText, kTextFont, true, nullptr},
      {kDocText, "", parkedText, kTextFont, true, nullptr},
      {kCloseLink, "Close help", kClosePlace, kLinkFont, true, nullptr},
  };
  for (const LabelLayout& label : labels) {
    // The links are buttons drawn as links: they take the focus in Tab order, Enter and Space
    // press them, and a screen reader names each by its caption.
    const bool link = IsLink(label.id);
    const DWORD style = WS_CLIPSIBLINGS | (label.visible ? WS_VISIBLE : 0) |
                        (link ? BS_OWNERDRAW | WS_TABSTOP : SS_LEFT | SS_NOPREFIX);
    HWND control = ui::CreateControl(Handle(), link ? "BUTTON" : "STATIC", label.caption, style,
                                     label.place, label.id);
    if (control == nullptr) return false;
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(Font(kFonts[label.font])), FALSE);
    if (label.tooltip != nullptr) AddTooltip(control, label.tooltip);
    if (label.id == kCloseLink) ui::FitHeightToText(control);
  }
  SetWindowTextA(Control(kIndexText), help::CreateIndexText().c_str());
  SetWindowTextA(Control(kSearchText), help::SearchResultsText().c_str());
  SetWindowTextA(Control(kHistoryText), help::HistoryText().c_str());
  SetWindowTextA(Control(kDocText), help::DocumentTypeText().c_str());

  // The layout gives the client width and the outer height.
  SetWindowPos(Handle(), nullptr, 0, 0, Pixels(kClientWidthTwips) + FrameSize().cx,
               Pixels(kSmallHeightTwips), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void HelpWindow::AddTooltip(HWND control, const char* text) {
  if (tooltip_ == nullptr) return;
  TOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<char*>(text);
  SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void HelpWindow::ShowTopic(int linkId) {
  const Topic* chosen = nullptr;
  for (const Topic& topic : kTopics) {
    if (topic.link == linkId) chosen = &topic;
  }
  if (chosen == nullptr) return;
  shownLink_ = linkId;
  HWND text = Control(chosen->text);
  HWND heading = Control(chosen->heading);
  ui::PlaceControl(text, {kShownLeft, kTextTop, kTextWidth, kTextHeight});
  // A text longer than its place makes the window taller, "Close help" staying below it.
  const int grown = ui::FitHeightToWrappedText(text);
  SetHeightTwips(kLargeHeightTwips);
  if (grown > 0) {
    RECT outer;
    GetWindowRect(Handle(), &outer);
    SetWindowPos(Handle(), nullptr, 0, 0, outer.right - outer.left,
                 outer.bottom - outer.top + grown, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Drawn anew where it lands: the bits it showed before would be copied into the window's
  // grown part, which the window then paints over.
  SetWindowPos(Control(kCloseLink), nullptr, Pixels(kClosePlace.left),
               Pixels(kClosePlace.top) + grown, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  SetWindowPos(heading, nullptr, Pixels(kShownLeft), Pixels(kHeadingTop), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (const Topic& topic : kTopics) {
    int show = &topic == chosen ? SW_SHOW : SW_HIDE;
    ShowWindow(Control(topic.heading), show);
    ShowWindow(Control(topic.text), show);
  }
}

void HelpWindow::OnDpiChanged(int, int) {
  // The text wraps otherwise in the new font: the shown topic is laid out again (the window
  // then takes the size the system suggests).
  if (shownLink_ != 0) ShowTopic(shownLink_);
}

LRESULT HelpWindow::ColorLabel(HDC dc, HWND label) {
  const int id = GetDlgCtrlID(label);
  const TextColors colors = ColorsOf(id);
  SetTextColor(dc, colors.text);
  SetBkColor(dc, colors.back);
  HBRUSH brush = IsOnBand(id) ? bandBrush_ : GetSysColorBrush(COLOR_BTNFACE);
  return reinterpret_cast<LRESULT>(brush);
}

void HelpWindow::DrawLink(const DRAWITEMSTRUCT& item) {
  const TextColors colors = ColorsOf(static_cast<int>(item.CtlID));
  HBRUSH back = CreateSolidBrush(colors.back);
  FillRect(item.hDC, &item.rcItem, back);
  DeleteObject(back);
  const std::string caption = ui::WindowText(item.hwndItem);
  HGDIOBJ old = SelectObject(
      item.hDC, reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0)));
  SetTextColor(item.hDC, colors.text);
  SetBkMode(item.hDC, TRANSPARENT);
  RECT text = item.rcItem;
  DrawTextA(item.hDC, caption.c_str(), -1, &text, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_WORDBREAK);
  if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
    RECT around = item.rcItem;
    DrawTextA(item.hDC, caption.c_str(), -1, &around,
              DT_LEFT | DT_TOP | DT_NOPREFIX | DT_WORDBREAK | DT_CALCRECT);
    IntersectRect(&around, &around, &item.rcItem);
    DrawFocusRect(item.hDC, &around);
  }
  SelectObject(item.hDC, old);
}

void HelpWindow::PressFocusedLink() {
  HWND focus = GetFocus();
  if (focus != nullptr && GetParent(focus) == Handle() && IsLink(GetDlgCtrlID(focus))) {
    SendMessageA(focus, BM_CLICK, 0, 0);
  }
}

LRESULT HelpWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLORSTATIC:
      return ColorLabel(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SETCURSOR:
      if (IsLink(GetDlgCtrlID(reinterpret_cast<HWND>(wParam)))) {
        SetCursor(LoadCursor(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item != nullptr && IsLink(static_cast<int>(item->CtlID))) {
        DrawLink(*item);
        return TRUE;
      }
      break;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK) {  // Enter, through the dialog manager of the message loop
        PressFocusedLink();
      } else if (id == IDCANCEL || (id == kCloseLink && HIWORD(wParam) == BN_CLICKED)) {
        Hide();  // Esc acts as "Close help"
      } else if (HIWORD(wParam) == BN_CLICKED) {
        ShowTopic(id);
      }
      return 0;
    }
  }
  return ui::Window::HandleMessage(message, wParam, lParam);
}

void HelpWindow::OnDestroyed() {
  // The tooltip is an owned popup and went with the window.
  tooltip_ = nullptr;
  shownLink_ = 0;
  ReleaseResources();
}

void HelpWindow::ReleaseResources() {
  if (bandBrush_ != nullptr) DeleteObject(bandBrush_);
  bandBrush_ = nullptr;
}

}  // namespace quorbix
