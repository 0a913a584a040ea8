// The base class of the front end's top-level windows, which routes a window's
// messages to its object, and the dialog keys of the program's message loop.
#pragma once

#include <windows.h>

namespace quorbix {
namespace ui {

// Tab, Enter, Esc and mnemonics between the controls of msg's top-level window, as in a
// dialog; true when msg was used up. The program's message loop calls it before dispatching.
bool HandleDialogKeys(MSG* msg);

// Base of the front end's top-level windows: the object keeps the window's state and its
// HandleMessage dispatches the messages to named handlers.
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

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
};

}  // namespace ui
}  // namespace quorbix
