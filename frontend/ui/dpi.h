// The pixels per inch a top-level window is laid out for, and the conversions of its
// layout's twips and of sizes given for 96 DPI into its pixels. A window moved to a
// monitor of another scale is laid out again at that monitor's DPI.
#pragma once

#include <windows.h>

namespace quorbix {
namespace ui {

// The DPI of a screen at 100 %: sizes given in pixels are meant for it.
constexpr int kBaseDpi = 96;

// The system's DPI (the primary monitor's when the session began); kBaseDpi when unknown.
int SystemDpi();
// The DPI of the monitor window lies on, as the system reports it: GetDpiForWindow where
// the system has it (looked up at run time, so that older systems still start), else the
// system's DPI.
int MonitorDpiOf(HWND window);
// The DPI the top-level window of window is laid out for: the one recorded by
// SetLayoutDpi, else MonitorDpiOf.
int WindowDpi(HWND window);
// Records dpi as the DPI topLevel and its controls are laid out for.
void SetLayoutDpi(HWND topLevel, int dpi);
// Removes the record of SetLayoutDpi, as a window must before it is destroyed.
void ForgetLayoutDpi(HWND topLevel);

// value (pixels at kBaseDpi) in pixels at dpi.
int ScaleToDpi(int value, int dpi);
// Twips (1/1440 inch) in pixels at dpi, and back.
int TwipsAtDpi(int twips, int dpi);
int PixelsToTwipsAtDpi(int pixels, int dpi);
// Twips in pixels at the DPI window is laid out for, and back.
int TwipsToPixels(HWND window, int twips);
int PixelsToTwips(HWND window, int pixels);

}  // namespace ui
}  // namespace quorbix
