// The program's message boxes and the title they carry.
#pragma once

#include <windows.h>

namespace quorbix {
namespace ui {

// The application's title: message boxes that name no title of their own show it.
constexpr char kAppTitle[] = "Quorbix PC Search";

// A message box owned by owner; title null means the application's title.
int ShowMessage(HWND owner, const char* text, const char* title, UINT flags);
// The same for text and title in UTF-8, shown with every character (a folder's name that
// the code page cannot spell).
int ShowUtf8Message(HWND owner, const char* text, const char* title, UINT flags);

}  // namespace ui
}  // namespace quorbix
