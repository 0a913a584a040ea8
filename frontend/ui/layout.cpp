#include "frontend/ui/layout.h"

#include <commctrl.h>

#include <string>

#include "frontend/ui/control_text.h"

namespace quorbix {
namespace ui {

namespace {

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
    TextOutA(dc, TwipsToPixels(frame, 120), 0, caption.data(), static_cast<int>(caption.size()));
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
  // Drawn whole at every new size: the border follows the edges, and a piece drawn where
  // an edge was before must not stay behind when the container grows.
  info.style = CS_HREDRAW | CS_VREDRAW;
  info.lpfnWndProc = ContainerProc;
  info.cbWndExtra = sizeof(LONG_PTR);  // the font
  info.hInstance = instance;
  info.hCursor = LoadCursor(nullptr, IDC_ARROW);
  info.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  info.lpszClassName = className;
  return RegisterClassExA(&info) != 0;
}

}  // namespace

bool LoadControlLibraries() {
  INITCOMMONCONTROLSEX controls = {sizeof(controls),
                                   ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  const bool common = InitCommonControlsEx(&controls) != FALSE;
  // From the system folder only: a riched20.dll planted beside a document or in the current
  // folder is never loaded.
  return LoadLibraryExA("riched20.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32) != nullptr &&
         common;
}

HWND CreateContainer(HWND parent, const char* caption, bool framed, const TwipsRect& place,
                     int id) {
  const char* className = framed ? kFrameClass : kPageClass;
  if (!RegisterContainerClass(className)) return nullptr;
  return CreateControl(parent, className, caption, WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                       place, id, WS_EX_CONTROLPARENT);
}

HWND CreateControl(HWND parent, const char* className, const char* text, DWORD style,
                   const TwipsRect& place, int id, DWORD exStyle) {
  const int dpi = WindowDpi(parent);
  return CreateWindowExA(
      exStyle, className, text, WS_CHILD | style, TwipsAtDpi(place.left, dpi),
      TwipsAtDpi(place.top, dpi), TwipsAtDpi(place.width, dpi), TwipsAtDpi(place.height, dpi),
      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
      nullptr);
}

void PlaceControl(HWND control, const TwipsRect& place) {
  const int dpi = WindowDpi(control);
  MoveWindow(control, TwipsAtDpi(place.left, dpi), TwipsAtDpi(place.top, dpi),
             TwipsAtDpi(place.width, dpi), TwipsAtDpi(place.height, dpi), TRUE);
}

bool IsContainer(HWND window) {
  char className[32] = {};
  GetClassNameA(window, className, sizeof(className));
  return lstrcmpA(className, kFrameClass) == 0 || lstrcmpA(className, kPageClass) == 0;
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

int FitHeightToWrappedText(HWND control) {
  const std::string text = WindowText(control);
  RECT inside;
  if (!GetClientRect(control, &inside)) return 0;
  RECT wrapped = inside;
  HDC dc = GetDC(control);
  if (dc == nullptr) return 0;
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
  // As a left-aligned label draws its text.
  const int height = DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &wrapped,
                               DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_LEFT);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  const int grow = wrapped.bottom - inside.bottom;
  if (height == 0 || grow <= 0) return 0;
  RECT outside;
  GetWindowRect(control, &outside);
  SetWindowPos(control, nullptr, 0, 0, outside.right - outside.left,
               outside.bottom - outside.top + grow, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return grow;
}

}  // namespace ui
}  // namespace quorbix
