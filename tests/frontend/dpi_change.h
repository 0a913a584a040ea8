// A window moved to a monitor of another scale, as the system tells it, for the tests of
// the windows' layouts at other DPI settings.
#pragma once

#include <windows.h>

namespace quorbix {
namespace testing {

// Sends window WM_DPICHANGED for newDpi with a suggested rectangle: its own moved by (10, 20)
// and scaled from its DPI of now to newDpi. Returns that rectangle.
RECT SendDpiChange(HWND window, int newDpi);

// The height (negative: the character height) of the font control shows; 0 for none.
int ShownFontHeight(HWND control);

// A control's rectangle in its parent's client area, in pixels.
RECT PlaceInParent(HWND control);

}  // namespace testing
}  // namespace quorbix
