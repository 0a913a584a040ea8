// Link activation in the result view: the rich edit view reports mouse actions on
// its links to its parent, the results frame, whose window procedure is replaced
// so that a left-button press on a link reaches the main window.
#pragma once

#include <windows.h>

#include <functional>

namespace quorbix {

class ResultLinks {
 public:
  // Called with the link's character range (first, one past the last).
  using LinkPressed = std::function<void(LONG cpMin, LONG cpMax)>;

  ResultLinks() = default;
  ~ResultLinks() { Restore(); }
  ResultLinks(const ResultLinks&) = delete;
  ResultLinks& operator=(const ResultLinks&) = delete;

  // Has view report its links (event mask ENM_LINK, automatic link detection) and
  // installs the link-catching procedure on frame, view's parent. False when the procedure
  // could not be installed (or is installed already).
  bool Install(HWND frame, HWND view, LinkPressed onPress);
  // Puts the frame's previous procedure back; nothing when none is installed.
  void Restore();
  bool Active() const { return subclassActive_; }

 private:
  static LRESULT CALLBACK ResultFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  bool subclassActive_ = false;
  HWND resultFrameWindow_ = nullptr;
  WNDPROC previousWindowProc_ = nullptr;
  HWND view_ = nullptr;
  LinkPressed onPress_;
};

}  // namespace quorbix
