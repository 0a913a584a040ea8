// The clipboard as the program writes to it.
#pragma once

#include <windows.h>

#include <string>

namespace quorbix {
namespace ui {

// Puts text (ANSI code page) on the clipboard in place of what it held, owned by owner;
// false when the clipboard could not be opened or memory ran out.
bool CopyTextToClipboard(HWND owner, const std::string& text);

}  // namespace ui
}  // namespace quorbix
