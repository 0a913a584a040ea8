// Small helpers shared by the front end's windows: layout in twips, controls,
// fonts, message boxes, and the base class that routes a window's messages to
// its object.
#pragma once

#include <windows.h>

#include <string>

namespace quorbix {
namespace ui {

// The application's title: message boxes that name no title of their own show it.
constexpr char kAppTitle[] = "quorbix_browser_light";

// The dialog font: the TrueType face that Windows maps "MS Shell Dlg" to. It has the metrics of
// the bitmap face "MS Sans Serif", so layouts made for that keep their sizes, and it scales
// smoothly at every DPI.
constexpr char kDialogFontFace[] = "Microsoft Sans Serif";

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

// A font of face at points (e.g. 9.75), owned by the caller (DeleteObject).
HFONT CreateUiFont(const char* face, double points, bool bold = false, bool underline = false);
// The value of an environment variable of this process ("" when it is not set).
std::string EnvironmentValue(const char* name);

// The text of a window.
std::string WindowText(HWND window);
// text as the user reads it: without the "&" that marks an access key ("&&" stands for "&").
std::string ShownText(const std::string& text);
// The text of entry index of a list box ("" when there is none).
std::string ListText(HWND list, int index);

// True while a high-contrast theme is on: then every text and background takes the system's
// colour pairs (window text on window, button text on button face) and no colour of its own.
bool HighContrastOn();

// Paints the product's banner into an owner-drawn picture: a blue gradient from top to
// bottom and the product's name in white, in font; under a high-contrast theme the name in
// window text on the window colour.
void DrawBanner(const DRAWITEMSTRUCT& item, HFONT font);

// A message box owned by owner; title null means the application's title.
int ShowMessage(HWND owner, const char* text, const char* title, UINT flags);

// Tab, Enter, Esc and mnemonics between the controls of msg's top-level window, as in a
// dialog; true when msg was used up. The program's message loop calls it before dispatching.
bool HandleDialogKeys(MSG* msg);

// Loads the common controls (tab strip, slider) and the rich edit library; false on failure.
bool LoadControlLibraries();

// Creates a container for child controls at place (twips, within parent): a frame that draws
// an etched border with caption on its top line, or (framed false) a borderless page. It hands
// its children's notifications (WM_COMMAND, WM_NOTIFY, WM_HSCROLL, WM_VSCROLL, WM_DRAWITEM) on
// to its own parent, so that the top-level window receives them at any depth of nesting.
HWND CreateContainer(HWND parent, const char* caption, bool framed, const TwipsRect& place, int id);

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
