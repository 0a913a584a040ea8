// Measuring a label's text as the label draws it, for the tests that check a label
// shows its text whole.
#pragma once

#include <windows.h>

#include <string>

namespace quorbix {
namespace testing {

// The height in pixels of text drawn on one line in the font that control uses.
int TextHeightIn(HWND control, const std::string& text);
// The height in pixels of control's own text wrapped at its width, as a left-aligned label
// draws it in its font.
int WrappedTextHeightIn(HWND control);

}  // namespace testing
}  // namespace quorbix
