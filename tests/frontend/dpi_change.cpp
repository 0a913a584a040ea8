#include "tests/frontend/dpi_change.h"

#include "frontend/ui/dpi.h"
#include "tests/frontend/pump.h"

namespace quorbix {
namespace testing {

RECT SendDpiChange(HWND window, int newDpi) {
  const int dpi = ui::WindowDpi(window);
  RECT outer;
  GetWindowRect(window, &outer);
  const RECT suggested = {outer.left + 10, outer.top + 20,
                          outer.left + 10 + MulDiv(outer.right - outer.left, newDpi, dpi),
                          outer.top + 20 + MulDiv(outer.bottom - outer.top, newDpi, dpi)};
  SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi),
               reinterpret_cast<LPARAM>(&suggested));
  Pump();
  return suggested;
}

int ShownFontHeight(HWND control) {
  LOGFONTA font = {};
  HFONT shown = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
  return shown != nullptr && GetObjectA(shown, sizeof(font), &font) != 0 ? font.lfHeight : 0;
}

RECT PlaceInParent(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace testing
}  // namespace quorbix
