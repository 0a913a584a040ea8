#include "frontend/ui/dpi.h"

namespace quorbix {
namespace ui {

namespace {

// The property of a top-level window that holds the DPI its layout was made for.
constexpr char kLayoutDpiProperty[] = "QuorbixLayoutDpi";

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

GetDpiForWindowFunction FindGetDpiForWindow() {
  HMODULE user = GetModuleHandleA("user32.dll");
  if (user == nullptr) return nullptr;
  return reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")));
}

int Plausible(int dpi) { return dpi >= 24 && dpi <= 2400 ? dpi : 0; }

}  // namespace

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? Plausible(GetDeviceCaps(screen, LOGPIXELSY)) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi != 0 ? dpi : kBaseDpi;
}

int MonitorDpiOf(HWND window) {
  static const GetDpiForWindowFunction getDpiForWindow = FindGetDpiForWindow();
  const int dpi = getDpiForWindow != nullptr && window != nullptr
                      ? Plausible(static_cast<int>(getDpiForWindow(window)))
                      : 0;
  return dpi != 0 ? dpi : SystemDpi();
}

int WindowDpi(HWND window) {
  HWND root = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
  const int recorded =
      root != nullptr ? static_cast<int>(reinterpret_cast<INT_PTR>(GetPropA(root, kLayoutDpiProperty)))
                      : 0;
  return Plausible(recorded) != 0 ? recorded : MonitorDpiOf(root);
}

void SetLayoutDpi(HWND topLevel, int dpi) {
  SetPropA(topLevel, kLayoutDpiProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(dpi)));
}

void ForgetLayoutDpi(HWND topLevel) { RemovePropA(topLevel, kLayoutDpiProperty); }

int ScaleToDpi(int value, int dpi) { return MulDiv(value, dpi, kBaseDpi); }
int TwipsAtDpi(int twips, int dpi) { return MulDiv(twips, dpi, 1440); }
int PixelsToTwipsAtDpi(int pixels, int dpi) { return MulDiv(pixels, 1440, dpi); }
int TwipsToPixels(HWND window, int twips) { return TwipsAtDpi(twips, WindowDpi(window)); }
int PixelsToTwips(HWND window, int pixels) { return PixelsToTwipsAtDpi(pixels, WindowDpi(window)); }

}  // namespace ui
}  // namespace quorbix
