#include "frontend/ui/control_text.h"

#include <shlwapi.h>

#include <vector>

namespace quorbix {
namespace ui {

std::string WindowText(HWND window) {
  int length = GetWindowTextLengthA(window);
  if (length <= 0) return std::string();
  std::vector<char> text(static_cast<size_t>(length) + 1);
  int copied = GetWindowTextA(window, text.data(), length + 1);
  return std::string(text.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

std::string ShownText(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

std::string ListText(HWND list, int index) {
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR || length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const LRESULT copied = SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index),
                                      reinterpret_cast<LPARAM>(&text[0]));
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

std::string FitPathText(HWND control, const std::string& lead, const std::string& path) {
  RECT client = {};
  HDC dc = GetDC(control);
  if (dc == nullptr || !GetClientRect(control, &client)) {
    if (dc != nullptr) ReleaseDC(control, dc);
    return lead + path;
  }
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
  SIZE leadSize = {};
  GetTextExtentPoint32A(dc, lead.c_str(), static_cast<int>(lead.size()), &leadSize);
  // The platform's own shortening of paths, which works in a buffer of MAX_PATH.
  char shortened[MAX_PATH] = {};
  lstrcpynA(shortened, path.c_str(), MAX_PATH);
  const int room = client.right - client.left - leadSize.cx;
  if (room > 0) PathCompactPathA(dc, shortened, static_cast<UINT>(room));
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return lead + shortened;
}

}  // namespace ui
}  // namespace quorbix
