#include "frontend/ui/window_fonts.h"

#include <cstring>
#include <utility>

namespace quorbix {
namespace ui {

namespace {

bool SameSpec(const FontSpec& a, const FontSpec& b) {
  return std::strcmp(a.face, b.face) == 0 && a.points == b.points && a.bold == b.bold &&
         a.underline == b.underline;
}


BOOL CALLBACK GiveNewFont(HWND control, LPARAM lParam) {
  const auto* oldToNew = reinterpret_cast<const std::vector<std::pair<HFONT, HFONT>>*>(lParam);
  const HFONT shown = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
  for (const auto& [before, after] : *oldToNew) {
    if (shown == before && before != nullptr) {
      SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(after), TRUE);
      break;
    }
  }
  return TRUE;
}

}  // namespace

WindowFonts::~WindowFonts() { Release(); }

HFONT WindowFonts::Get(const FontSpec& spec, int dpi) {
  for (const Entry& entry : entries_) {
    if (SameSpec(entry.spec, spec) && entry.dpi == dpi) return entry.font;
  }
  HFONT font = CreateUiFont(spec, dpi);
  if (font != nullptr) entries_.push_back({spec, dpi, font});
  return font;
}

void WindowFonts::ChangeDpi(HWND topLevel, int dpi) {
  std::vector<std::pair<HFONT, HFONT>> oldToNew;
  std::vector<Entry> kept;
  for (const Entry& entry : entries_) {
    if (entry.dpi == dpi) {
      kept.push_back(entry);
      continue;
    }
    HFONT font = CreateUiFont(entry.spec, dpi);
    if (font == nullptr) {
      kept.push_back(entry);  // the old size is better than no text
      continue;
    }
    oldToNew.emplace_back(entry.font, font);
    kept.push_back({entry.spec, dpi, font});
  }
  EnumChildWindows(topLevel, GiveNewFont, reinterpret_cast<LPARAM>(&oldToNew));
  for (const auto& [before, after] : oldToNew) DeleteObject(before);
  entries_ = std::move(kept);
}

void WindowFonts::Release() {
  for (const Entry& entry : entries_) DeleteObject(entry.font);
  entries_.clear();
}

}  // namespace ui
}  // namespace quorbix
