// Layout in twips (1/1440 inch), as the windows' layouts are given: child controls and
// containers placed in twips at their window's DPI, the layout scaled to another DPI, and
// the control libraries the layouts use.
#pragma once

#include <windows.h>

#include "frontend/ui/dpi.h"

namespace quorbix {
namespace ui {

// A rectangle in twips (1/1440 inch), as the layouts are given.
struct TwipsRect {
  int left;
  int top;
  int width;
  int height;
};

// Creates a child control of class className at place (twips at parent's DPI, within its
// client area).
HWND CreateControl(HWND parent, const char* className, const char* text, DWORD style,
                   const TwipsRect& place, int id, DWORD exStyle = 0);
// Moves and sizes a window to place (twips at its DPI, within its parent's client area).
void PlaceControl(HWND control, const TwipsRect& place);

// Makes control (a label of one line, font already set) at least as tall as its text drawn in
// its font, growing it downwards; it never shrinks.
void FitHeightToText(HWND control);
// Makes control (a label of several lines, font already set) at least as tall as its text
// wrapped at its width, growing it downwards; it never shrinks. Returns the pixels it grew.
int FitHeightToWrappedText(HWND control);

// Loads the common controls (tab strip, slider) and the rich edit library; false on failure.
bool LoadControlLibraries();

// Creates a container for child controls at place (twips, within parent): a frame that draws
// an etched border with caption on its top line, or (framed false) a borderless page. It hands
// its children's notifications (WM_COMMAND, WM_NOTIFY, WM_HSCROLL, WM_VSCROLL, WM_DRAWITEM) on
// to its own parent, so that the top-level window receives them at any depth of nesting.
HWND CreateContainer(HWND parent, const char* caption, bool framed, const TwipsRect& place, int id);

// True for a container made by CreateContainer.
bool IsContainer(HWND window);

}  // namespace ui
}  // namespace quorbix
