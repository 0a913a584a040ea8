// Layout in twips (1/1440 inch), as the windows' layouts are given: conversion to the
// screen's pixels, child controls and containers placed in twips, and the control
// libraries the layouts use.
#pragma once

#include <windows.h>

namespace quorbix {
namespace ui {

// A rectangle in twips (1/1440 inch), as the layouts are given.
struct TwipsRect {
  int left;
  int top;
  int width;
  int height;
};

// Converts twips to pixels of the screen, horizontally and vertically.
int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);
int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);

// Creates a child control of class className at place (twips, within parent's client area).
HWND CreateControl(HWND parent, const char* className, const char* text, DWORD style,
                   const TwipsRect& place, int id, DWORD exStyle = 0);
// Moves and sizes a window to place (twips, within its parent's client area).
void PlaceControl(HWND control, const TwipsRect& place);

// Makes control (a label of one line, font already set) at least as tall as its text drawn in
// its font, growing it downwards; it never shrinks.
void FitHeightToText(HWND control);

// The screen's pixels per inch along axis (LOGPIXELSX or LOGPIXELSY); 96 when unknown.
int ScreenPixelsPerInch(int axis);

// Loads the common controls (tab strip, slider) and the rich edit library; false on failure.
bool LoadControlLibraries();

// Creates a container for child controls at place (twips, within parent): a frame that draws
// an etched border with caption on its top line, or (framed false) a borderless page. It hands
// its children's notifications (WM_COMMAND, WM_NOTIFY, WM_HSCROLL, WM_VSCROLL, WM_DRAWITEM) on
// to its own parent, so that the top-level window receives them at any depth of nesting.
HWND CreateContainer(HWND parent, const char* caption, bool framed, const TwipsRect& place, int id);

}  // namespace ui
}  // namespace quorbix
