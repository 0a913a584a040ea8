// The base class of the front end's top-level windows, which routes a window's
// messages to its object, and the dialog keys of the program's message loop.
#pragma once

#include <windows.h>

#include "frontend/ui/control_places.h"
#include "frontend/ui/painting.h"
#include "frontend/ui/window_fonts.h"

namespace quorbix {
namespace ui {

// Tab, Enter, Esc and mnemonics between the controls of msg's top-level window, as in a
// dialog; true when msg was used up. The program's message loop calls it before dispatching.
bool HandleDialogKeys(MSG* msg);

// Base of the front end's top-level windows: the object keeps the window's state and its
// HandleMessage dispatches the messages to named handlers. The window follows the DPI of
// the monitor it is on: a window moved to a monitor of another scale (WM_DPICHANGED) has
// its controls scaled, its fonts made again and the size the system suggests.
class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND Handle() const { return window_; }
  // The control with identifier id at any depth below the window (identifiers are unique
  // within each window); null when there is none.
  HWND Control(int id) const;
  // The DPI the window is laid out for.
  int Dpi() const;
  // Twips, and pixels given for 96 DPI, in pixels at the window's DPI.
  int Pixels(int twips) const;
  int ScaledPixels(int pixelsAt96) const;
  // The font of spec at the window's DPI, owned by the window (made again at a new DPI,
  // deleted with the window).
  HFONT Font(const FontSpec& spec);
  // Lays the window out for newDpi when that is not its DPI: scales its controls, makes its
  // fonts again and lets the window adjust the rest (OnDpiChanged); then the window takes
  // the outer rectangle suggested (screen pixels), or keeps its top-left corner and scales
  // its size when none is given.
  void ApplyDpi(int newDpi, const RECT* suggested);
  // The outer size of the window in twips.
  int WidthTwips() const;
  int HeightTwips() const;
  void SetWidthTwips(int twips);
  void SetHeightTwips(int twips);
  // What the frame (caption, borders, menu) adds to the client area, in pixels: a layout
  // that gives the client area's size adds this for the window's outer size.
  SIZE FrameSize() const;
  // Moves the window's top-left corner (screen pixels).
  void MoveTo(int x, int y);
  void Show();
  void Hide();
  bool IsShown() const;

 protected:
  // Registers className (once) and creates the top-level window; false on failure.
  bool CreateTopLevel(const char* className, const char* caption, DWORD style, int widthTwips,
                      int heightTwips, HWND owner);
  // Handles one message; the default moves the focus as a dialog does for WM_NEXTDLGCTL and
  // passes every other message to DefWindowProc.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Called after WM_NCDESTROY: the window is gone.
  virtual void OnDestroyed() {}
  // Called within ApplyDpi once the controls are scaled and the fonts made again, before
  // the window takes its new size: what the window keeps in pixels follows newDpi.
  virtual void OnDpiChanged(int /*oldDpi*/, int /*newDpi*/) {}

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  WindowFonts fonts_;
  ControlPlaces places_;
};

}  // namespace ui
}  // namespace quorbix
