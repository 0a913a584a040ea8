// Fonts and painting shared by the front end's windows: the dialog font, the
// high-contrast test that decides every window's colours, and the product's banner.
#pragma once

#include <windows.h>

namespace quorbix {
namespace ui {

// The dialog font: the TrueType face that Windows maps "MS Shell Dlg" to. It has the metrics of
// the bitmap face "MS Sans Serif", so layouts made for that keep their sizes, and it scales
// smoothly at every DPI.
constexpr char kDialogFontFace[] = "Microsoft Sans Serif";

// A font of the program's windows: its face, size in points (e.g. 9.75) and weight.
struct FontSpec {
  const char* face;
  double points;
  bool bold = false;
  bool underline = false;
};

// The font of spec at dpi, owned by the caller (DeleteObject).
HFONT CreateUiFont(const FontSpec& spec, int dpi);

// True while a high-contrast theme is on: then every text and background takes the system's
// colour pairs (window text on window, button text on button face) and no colour of its own.
bool HighContrastOn();

// Paints the product's banner into an owner-drawn picture: a blue gradient from top to
// bottom and the product's name in white, in font; under a high-contrast theme the name in
// window text on the window colour.
void DrawBanner(const DRAWITEMSTRUCT& item, HFONT font);

}  // namespace ui
}  // namespace quorbix
