#include "frontend/ui/message_box.h"

#include <string>

namespace quorbix {
namespace ui {

namespace {

std::wstring WideOfUtf8(const char* text) {
  const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (units <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], units);
  wide.resize(static_cast<size_t>(units - 1));
  return wide;
}

}  // namespace

int ShowMessage(HWND owner, const char* text, const char* title, UINT flags) {
  return MessageBoxA(owner, text, title != nullptr ? title : kAppTitle, flags);
}

int ShowUtf8Message(HWND owner, const char* text, const char* title, UINT flags) {
  return MessageBoxW(owner, WideOfUtf8(text).c_str(),
                     WideOfUtf8(title != nullptr ? title : kAppTitle).c_str(), flags);
}

}  // namespace ui
}  // namespace quorbix
