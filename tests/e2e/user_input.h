// Real mouse and keyboard input, as a user gives it: the system routes it to the window
// under the cursor or with the keyboard focus, through the target's own message loop.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace quorbix {
namespace e2e {

// The mouse as a user moves it. A press close in time and place to the last release would
// be taken as the second click of a double click; each press waits until it cannot be. Every
// press and release names its own place, so that a late move in between cannot shift it.
class Mouse {
 public:
  // A left click (press and release) at a screen point.
  bool ClickAt(POINT screen);
  // Two left clicks at a screen point, close enough in time to be a double click.
  bool DoubleClickAt(POINT screen);
  // The three parts of a drag, each sent on its own so that the caller can wait for the
  // program to have taken one before sending the next: the left button pressed at a screen
  // point, the cursor moved while it is held, and the button released at a screen point.
  bool PressAt(POINT screen);
  bool MoveHeldTo(POINT screen);
  bool ReleaseAt(POINT screen);

 private:
  // Moves the cursor to at and waits out the double-click time if the last release was near.
  bool MoveForPress(POINT at);
  bool Release(std::vector<INPUT>& inputs, POINT at);
  void NoteRelease(POINT at);

  ULONGLONG lastRelease_ = 0;
  POINT lastReleaseAt_ = {-1000, -1000};
};

// Taps one key (press and release); extended for the arrow keys and the like.
bool TapKey(WORD virtualKey);
// Taps key while modifier (VK_SHIFT, VK_CONTROL, VK_MENU) is held down.
bool TapKeyWith(WORD modifier, WORD virtualKey);
// Types text as characters, whatever the keyboard layout.
bool TypeText(const std::wstring& text);

}  // namespace e2e
}  // namespace quorbix
