#include "frontend/ui/window.h"

#include "frontend/ui/layout.h"

namespace quorbix {
namespace ui {

bool HandleDialogKeys(MSG* msg) {
  HWND root = msg->hwnd != nullptr ? GetAncestor(msg->hwnd, GA_ROOT) : nullptr;
  return root != nullptr && IsDialogMessageA(root, msg);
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

int Window::Dpi() const { return WindowDpi(window_); }
int Window::Pixels(int twips) const { return TwipsAtDpi(twips, Dpi()); }
int Window::ScaledPixels(int pixelsAt96) const { return ScaleToDpi(pixelsAt96, Dpi()); }

HFONT Window::Font(const FontSpec& spec) { return fonts_.Get(spec, Dpi()); }

void Window::ApplyDpi(int newDpi, const RECT* suggested) {
  if (window_ == nullptr || newDpi <= 0) return;
  const int oldDpi = Dpi();
  RECT place;
  GetWindowRect(window_, &place);
  if (newDpi != oldDpi) {
    SetLayoutDpi(window_, newDpi);
    places_.Scale(window_, oldDpi, newDpi);
    fonts_.ChangeDpi(window_, newDpi);
    OnDpiChanged(oldDpi, newDpi);
  }
  RECT target = place;
  if (suggested != nullptr) {
    target = *suggested;
  } else {
    target.right = place.left + MulDiv(place.right - place.left, newDpi, oldDpi);
    target.bottom = place.top + MulDiv(place.bottom - place.top, newDpi, oldDpi);
  }
  SetWindowPos(window_, nullptr, target.left, target.top, target.right - target.left,
               target.bottom - target.top, SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

int Window::WidthTwips() const {
  RECT r;
  GetWindowRect(window_, &r);
  return PixelsToTwips(window_, r.right - r.left);
}

int Window::HeightTwips() const {
  RECT r;
  GetWindowRect(window_, &r);
  return PixelsToTwips(window_, r.bottom - r.top);
}

void Window::SetWidthTwips(int twips) {
  RECT r;
  GetWindowRect(window_, &r);
  SetWindowPos(window_, nullptr, 0, 0, Pixels(twips), r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::SetHeightTwips(int twips) {
  RECT r;
  GetWindowRect(window_, &r);
  SetWindowPos(window_, nullptr, 0, 0, r.right - r.left, Pixels(twips),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::MoveTo(int x, int y) {
  SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::Show() {
  // A hidden window moved onto a monitor of another scale is laid out for it first.
  const int monitorDpi = MonitorDpiOf(window_);
  if (monitorDpi != Dpi()) ApplyDpi(monitorDpi, nullptr);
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
  // The monitor, and with it the DPI, is known once the window exists: it is made at the
  // system's DPI and sized again for its monitor's.
  const int systemDpi = SystemDpi();
  window_ = CreateWindowExA(0, className, caption, style, CW_USEDEFAULT, CW_USEDEFAULT,
                            TwipsAtDpi(widthTwips, systemDpi), TwipsAtDpi(heightTwips, systemDpi),
                            owner, nullptr, instance, this);
  if (window_ == nullptr) return false;
  const int dpi = MonitorDpiOf(window_);
  SetLayoutDpi(window_, dpi);
  if (dpi != systemDpi) {
    SetWindowPos(window_, nullptr, 0, 0, TwipsAtDpi(widthTwips, dpi), TwipsAtDpi(heightTwips, dpi),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return true;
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
  if (message == WM_DPICHANGED) {
    ApplyDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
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
    ForgetLayoutDpi(window);
    self->window_ = nullptr;
    // The controls that showed the fonts are gone.
    self->fonts_.Release();
    self->places_.Clear();
    self->OnDestroyed();
    return result;
  }
  return self->HandleMessage(message, wParam, lParam);
}

}  // namespace ui
}  // namespace quorbix
