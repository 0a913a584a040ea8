// The fonts of one top-level window at the DPI it is laid out for: made when first asked
// for, made again at a new DPI and handed to the controls that showed the old ones.
#pragma once

#include <windows.h>

#include <vector>

#include "frontend/ui/painting.h"

namespace quorbix {
namespace ui {

class WindowFonts {
 public:
  WindowFonts() = default;
  ~WindowFonts();
  WindowFonts(const WindowFonts&) = delete;
  WindowFonts& operator=(const WindowFonts&) = delete;

  // The font of spec at dpi (made at the first call, the same handle after it until
  // ChangeDpi or Release); owned by this object, null when it cannot be made.
  HFONT Get(const FontSpec& spec, int dpi);
  // Makes every font again at dpi and gives each control below topLevel that shows one
  // of the old fonts its new one, then deletes the old ones.
  void ChangeDpi(HWND topLevel, int dpi);
  // Deletes every font; the controls that show them must be gone.
  void Release();

 private:
  struct Entry {
    FontSpec spec;
    int dpi;
    HFONT font;
  };
  std::vector<Entry> entries_;
};

}  // namespace ui
}  // namespace quorbix
