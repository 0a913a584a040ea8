#include "frontend/ui/painting.h"

#include "frontend/ui/layout.h"

namespace quorbix {
namespace ui {

HFONT CreateUiFont(const FontSpec& spec, int dpi) {
  const int height = -static_cast<int>(spec.points * dpi / 72.0 + 0.5);
  return CreateFontA(height, 0, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL, FALSE,
                     spec.underline ? TRUE : FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, spec.face);
}

bool HighContrastOn() {
  HIGHCONTRASTA contrast = {};
  contrast.cbSize = sizeof(contrast);
  return SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

void DrawBanner(const DRAWITEMSTRUCT& item, HFONT font) {
  const RECT& area = item.rcItem;
  const int height = area.bottom - area.top;
  const bool plain = HighContrastOn();
  if (plain) FillRect(item.hDC, &area, GetSysColorBrush(COLOR_WINDOW));
  for (int y = 0; y < height && !plain; ++y) {
    const int shade = 160 - 110 * y / (height > 0 ? height : 1);
    HBRUSH brush = CreateSolidBrush(RGB(20, 40 + shade / 3, 90 + shade));
    RECT line = {area.left, area.top + y, area.right, area.top + y + 1};
    FillRect(item.hDC, &line, brush);
    DeleteObject(brush);
  }
  constexpr char kName[] = "Quorbix PC Search";
  HGDIOBJ old = SelectObject(item.hDC, font);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, plain ? GetSysColor(COLOR_WINDOWTEXT) : RGB(255, 255, 255));
  // The name wraps in a narrow picture and stands in the middle of its height.
  RECT text = area;
  text.left += TwipsToPixels(item.hwndItem, 180);
  text.right -= TwipsToPixels(item.hwndItem, 120);
  RECT measured = text;
  DrawTextA(item.hDC, kName, -1, &measured, DT_WORDBREAK | DT_LEFT | DT_CALCRECT);
  const int textHeight = measured.bottom - measured.top;
  if (textHeight < height) text.top += (height - textHeight) / 2;
  DrawTextA(item.hDC, kName, -1, &text, DT_WORDBREAK | DT_LEFT);
  SelectObject(item.hDC, old);
}

}  // namespace ui
}  // namespace quorbix
