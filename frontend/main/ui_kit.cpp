#include "frontend/main/ui_kit.h"

#include <commctrl.h>

#include <vector>

namespace quorbix {
namespace ui {

namespace {

int ScreenPixelsPerInch(int axis) {
  HDC screen = GetDC(nullptr);
  int perInch = screen != nullptr ? GetDeviceCaps(screen, axis) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return perInch > 0 ? perInch : 96;
}

constexpr char kFrameClass[] = "QuorbixFrame";
constexpr char kPageClass[] = "QuorbixPage";

// Paints a frame's etched border, its top edge running through the middle of the caption.
void PaintFrame(HWND frame, HDC dc) {
  RECT client;
  GetClientRect(frame, &client);
  HFONT font = reinterpret_cast<HFONT>(GetWindowLongPtrA(frame, 0));
  HGDIOBJ oldFont = SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  RECT border = client;
  border.top += metrics.tmHeight / 2;
  DrawEdge(dc, &border, EDGE_ETCHED, BF_RECT);
  const std::string caption = WindowText(frame);
  if (!caption.empty()) {
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(IsWindowEnabled(frame) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    SetBkMode(dc, OPAQUE);
    TextOutA(dc, TwipsToPixelsX(120), 0, caption.data(), static_cast<int>(caption.size()));
  }
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
      return SendMessageA(GetParent(window), message, wParam, lParam);
    case WM_SETFONT:
      SetWindowLongPtrA(window, 0, static_cast<LONG_PTR>(wParam));
      if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtrA(window, 0);
    case WM_SETTEXT: {
      LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      char className[32] = {};
      GetClassNameA(window, className, sizeof(className));
      if (lstrcmpA(className, kFrameClass) == 0) PaintFrame(window, dc);
      EndPaint(window, &paint);
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool RegisterContainerClass(const char* className) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA info = {};
  if (GetClassInfoExA(instance, className, &info)) return true;
  info.cbSize = sizeof(info);
  info.lpfnWndProc = ContainerProc;
  info.cbWndExtra = sizeof(LONG_PTR);  // the font
  info.hInstance = instance;
  info.hCursor = LoadCursor(nullptr, IDC_ARROW);
  info.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  info.lpszClassName = className;
  return RegisterClassExA(&info) != 0;
}

}  // namespace

bool HandleDialogKeys(MSG* msg) {
  HWND root = msg->hwnd != nullptr ? GetAncestor(msg->hwnd, GA_ROOT) : nullptr;
  return root != nullptr && IsDialogMessageA(root, msg);
}

bool LoadControlLibraries() {
  INITCOMMONCONTROLSEX controls = {sizeof(controls),
                                   ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  const bool common = InitCommonControlsEx(&controls) != FALSE;
  return LoadLibraryA("riched20.dll") != nullptr && common;
}

HWND CreateContainer(HWND parent, const char* caption, bool framed, const TwipsRect& place,
                     int id) {
  const char* className = framed ? kFrameClass : kPageClass;
  if (!RegisterContainerClass(className)) return nullptr;
  return CreateControl(parent, className, caption, WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                       place, id, WS_EX_CONTROLPARENT);
}

int TwipsToPixelsX(int twips) { return MulDiv(twips, ScreenPixelsPerInch(LOGPIXELSX), 1440); }
int TwipsToPixelsY(int twips) { return MulDiv(twips, ScreenPixelsPerInch(LOGPIXELSY), 1440); }
int PixelsToTwipsX(int pixels) { return MulDiv(pixels, 1440, ScreenPixelsPerInch(LOGPIXELSX)); }
int PixelsToTwipsY(int pixels) { return MulDiv(pixels, 1440, ScreenPixelsPerInch(LOGPIXELSY)); }

HWND CreateControl(HWND parent, const char* className, const char* text, DWORD style,
                   const TwipsRect& place, int id, DWORD exStyle) {
  return CreateWindowExA(
      exStyle, className, text, WS_CHILD | style, TwipsToPixelsX(place.left),
      TwipsToPixelsY(place.top), TwipsToPixelsX(place.width), TwipsToPixelsY(place.height), parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

void PlaceControl(HWND control, const TwipsRect& place) {
  MoveWindow(control, TwipsToPixelsX(place.left), TwipsToPixelsY(place.top),
             TwipsToPixelsX(place.width), TwipsToPixelsY(place.height), TRUE);
}

void FitHeightToText(HWND control) {
  const std::string text = WindowText(control);
  HDC dc = GetDC(control);
  if (dc == nullptr) return;
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
  SIZE extent = {};
  const BOOL measured =
      GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  RECT inside;
  if (!measured || !GetClientRect(control, &inside) || inside.bottom >= extent.cy) return;
  RECT outside;
  GetWindowRect(control, &outside);
  const int frame = (outside.bottom - outside.top) - inside.bottom;
  SetWindowPos(control, nullptr, 0, 0, outside.right - outside.left, extent.cy + frame,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT CreateUiFont(const char* face, double points, bool bold, bool underline) {
  int height = -static_cast<int>(points * ScreenPixelsPerInch(LOGPIXELSY) / 72.0 + 0.5);
  return CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline ? TRUE : FALSE,
                     FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, face);
}

std::string EnvironmentValue(const char* name) {
  char small[MAX_PATH];
  DWORD length = GetEnvironmentVariableA(name, small, sizeof(small));
  if (length == 0) return std::string();
  if (length < sizeof(small)) return std::string(small, length);
  std::string value(length, '\0');
  length = GetEnvironmentVariableA(name, &value[0], length);
  value.resize(length < value.size() ? length : 0);
  return value;
}

std::string WindowText(HWND window) {
  int length = GetWindowTextLengthA(window);
  if (length <= 0) return std::string();
  std::vector<char> text(static_cast<size_t>(length) + 1);
  int copied = GetWindowTextA(window, text.data(), length + 1);
  return std::string(text.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

std::string ShownText(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

std::string ListText(HWND list, int index) {
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR || length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const LRESULT copied = SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index),
                                      reinterpret_cast<LPARAM>(&text[0]));
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

bool HighContrastOn() {
  HIGHCONTRASTA contrast = {};
  contrast.cbSize = sizeof(contrast);
  return SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

void DrawBanner(const DRAWITEMSTRUCT& item, HFONT font) {
  const RECT& area = item.rcItem;
  const int height = area.bottom - area.top;
  const bool plain = HighContrastOn();
  if (plain) FillRect(item.hDC, &area, GetSysColorBrush(COLOR_WINDOW));
  for (int y = 0; y < height && !plain; ++y) {
    const int shade = 160 - 110 * y / (height > 0 ? height : 1);
    HBRUSH brush = CreateSolidBrush(RGB(20, 40 + shade / 3, 90 + shade));
    RECT line = {area.left, area.top + y, area.right, area.top + y + 1};
    FillRect(item.hDC, &line, brush);
    DeleteObject(brush);
  }
  constexpr char kName[] = "Quorbix PC Search";
  HGDIOBJ old = SelectObject(item.hDC, font);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, plain ? GetSysColor(COLOR_WINDOWTEXT) : RGB(255, 255, 255));
  // The name wraps in a narrow picture and stands in the middle of its height.
  RECT text = area;
  text.left += TwipsToPixelsX(180);
  text.right -= TwipsToPixelsX(120);
  RECT measured = text;
  DrawTextA(item.hDC, kName, -1, &measured, DT_WORDBREAK | DT_LEFT | DT_CALCRECT);
  const int textHeight = measured.bottom - measured.top;
  if (textHeight < height) text.top += (height - textHeight) / 2;
  DrawTextA(item.hDC, kName, -1, &text, DT_WORDBREAK | DT_LEFT);
  SelectObject(item.hDC, old);
}

int ShowMessage(HWND owner, const char* text, const char* title, UINT flags) {
  return MessageBoxA(owner, text, title != nullptr ? title : kAppTitle, flags);
}

Window::~Window() {
  if (window_ != nullptr) {
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

namespace {

HWND FindDescendant(HWND parent, int id) {
  if (HWND direct = GetDlgItem(parent, id)) return direct;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (HWND found = FindDescendant(child, id)) return found;
  }
  return nullptr;
}

}  // namespace

HWND Window::Control(int id) const {
  return window_ != nullptr ? FindDescendant(window_, id) : nullptr;
}

SIZE Window::FrameSize() const {
  RECT outer;
  RECT client;
  GetWindowRect(window_, &outer);
  GetClientRect(window_, &client);
  return {(outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom};
}

int Window::WidthTwips() const {
  RECT r;
  GetWindowRect(window_, &r);
  return PixelsToTwipsX(r.right - r.left);
}

int Window::HeightTwips() const {
  RECT r;
  GetWindowRect(window_, &r);
  return PixelsToTwipsY(r.bottom - r.top);
}

void Window::SetWidthTwips(int twips) {
  RECT r;
  GetWindowRect(window_, &r);
  SetWindowPos(window_, nullptr, 0, 0, TwipsToPixelsX(twips), r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::SetHeightTwips(int twips) {
  RECT r;
  GetWindowRect(window_, &r);
  SetWindowPos(window_, nullptr, 0, 0, r.right - r.left, TwipsToPixelsY(twips),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::MoveTo(int x, int y) {
  SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::Show() {
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
}

void Window::Hide() { ShowWindow(window_, SW_HIDE); }

bool Window::IsShown() const { return IsWindowVisible(window_) != 0; }

bool Window::CreateTopLevel(const char* className, const char* caption, DWORD style, int widthTwips,
                            int heightTwips, HWND owner) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA info = {};
  if (!GetClassInfoExA(instance, className, &info)) {
    info.cbSize = sizeof(info);
    info.lpfnWndProc = WindowProc;
    info.hInstance = instance;
    info.hCursor = LoadCursor(nullptr, IDC_ARROW);
    info.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    info.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    info.lpszClassName = className;
    if (!RegisterClassExA(&info)) return false;
  }
  window_ = CreateWindowExA(0, className, caption, style, CW_USEDEFAULT, CW_USEDEFAULT,
                            TwipsToPixelsX(widthTwips), TwipsToPixelsY(heightTwips), owner, nullptr,
                            instance, this);
  return window_ != nullptr;
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NEXTDLGCTL) {
    // What a dialog does when the dialog manager moves the focus: a label's access key sends
    // this to give the focus to the control after the label.
    HWND target = LOWORD(lParam) != 0
                      ? reinterpret_cast<HWND>(wParam)
                      : GetNextDlgTabItem(window_, GetFocus(), wParam != 0 ? TRUE : FALSE);
    if (target != nullptr) SetFocus(target);
    return 0;
  }
  return DefWindowProcA(window_, message, wParam, lParam);
}

LRESULT CALLBACK Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* self = static_cast<Window*>(create->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    LRESULT result = self->HandleMessage(message, wParam, lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    self->OnDestroyed();
    return result;
  }
  return self->HandleMessage(message, wParam, lParam);
}

}  // namespace ui
}  // namespace quorbix
