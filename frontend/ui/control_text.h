// The texts of windows and list entries, and the text as the user reads it.
#pragma once

#include <windows.h>

#include <string>

namespace quorbix {
namespace ui {

// The text of a window.
std::string WindowText(HWND window);
// text as the user reads it: without the "&" that marks an access key ("&&" stands for "&").
std::string ShownText(const std::string& text);
// The text of entry index of a list box ("" when there is none).
std::string ListText(HWND list, int index);
// lead followed by path, with an ellipsis in the middle of path (its start and its last
// folder kept) so that the whole fits on one line of control in its font.
std::string FitPathText(HWND control, const std::string& lead, const std::string& path);

}  // namespace ui
}  // namespace quorbix
