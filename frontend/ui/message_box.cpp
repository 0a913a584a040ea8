#include "frontend/ui/message_box.h"

namespace quorbix {
namespace ui {

int ShowMessage(HWND owner, const char* text, const char* title, UINT flags) {
  return MessageBoxA(owner, text, title != nullptr ? title : kAppTitle, flags);
}

}  // namespace ui
}  // namespace quorbix
