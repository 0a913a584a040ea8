// The help window: a welcome line, a bar of four topic links, and the chosen
// topic's heading and text.
#pragma once

#include <windows.h>

#include "frontend/main/ui_kit.h"

namespace quorbix {

class HelpWindow : public ui::Window {
 public:
  HelpWindow() = default;
  ~HelpWindow() override;

  // Creates (and loads) the window when it does not exist, moves its top-left corner to
  // (x, y) in screen pixels and shows it, not modal. owner may be null.
  void Open(HWND owner, int x, int y);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace quorbix
