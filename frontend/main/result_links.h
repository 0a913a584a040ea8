// Link activation in the result view: the rich edit view reports mouse actions on
// its links to its parent, the results frame, whose window procedure is replaced
// so that a left-button press on a link reaches the main window. From the keyboard,
// Tab and Shift+Tab in the view select the next and the previous link, and Enter
// opens the link under the caret the way a press does. A right click on a link, or the
// menu key while the caret is in one, asks for the link's menu.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace quorbix {

class ResultLinks {
 public:
  // Called with the link's character range (first, one past the last).
  using LinkPressed = std::function<void(LONG cpMin, LONG cpMax)>;
  // Called with the link's character range and the screen point the menu opens at.
  using LinkMenu = std::function<void(LONG cpMin, LONG cpMax, POINT screen)>;

  // A range of characters of the view: first, one past the last.
  struct Range {
    LONG min;
    LONG max;
  };

  ResultLinks() = default;
  ~ResultLinks() { Restore(); }
  ResultLinks(const ResultLinks&) = delete;
  ResultLinks& operator=(const ResultLinks&) = delete;

  // Has view report its links (event mask ENM_LINK, automatic link detection), installs the
  // link-catching procedure on frame, view's parent, and the link keys on view. False when
  // the procedures could not be installed (or are installed already).
  bool Install(HWND frame, HWND view, LinkPressed onPress);
  // Puts the frame's previous procedure back and takes the keys off the view; nothing when
  // none is installed.
  void Restore();
  // Who shows a link's menu; none is asked while this is empty.
  void SetMenuHandler(LinkMenu onMenu) { onMenu_ = std::move(onMenu); }
  bool Active() const { return subclassActive_; }

  // The links of the view's text, in order: every "file://" up to the ">" that closes it or
  // the end of its line, as the result page writes a found document's link.
  std::vector<Range> Links() const;
  // Selects the link after (forward) or before the selection and scrolls it into view;
  // false when there is none.
  bool SelectNextLink(bool forward);
  // The link that holds the caret (the start of the selection); false when none does.
  bool LinkAtCaret(Range* link) const;
  // The link that holds character; false when none does.
  bool LinkAt(LONG character, Range* link) const;

  // Characters min to max - 1 of the rich edit view, read by the view itself.
  static HRESULT ReadText(HWND view, LONG min, LONG max, std::string* text);

 private:
  static LRESULT CALLBACK ResultFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR self);
  // The view's answer to the dialog manager: Tab while a link lies ahead in its direction,
  // Enter always; no select-all when the focus arrives.
  LRESULT DialogCode(LRESULT code, const MSG* msg) const;
  // Handles a key in the view; true when it was used up.
  bool OnKey(WPARAM key);
  // The menu key or Shift+F10 (screen point -1, -1) or a right click elsewhere in the view.
  void OnContextMenu(LPARAM screenPoint);
  // The focus arrived with Tab (Shift+Tab): the first (last) link is selected.
  void OnFocusByTab(bool backwards);
  Range Selection() const;
  // Whether a link lies after (forward) or before the selection, and which.
  bool FindNextLink(bool forward, Range* link) const;

  bool subclassActive_ = false;
  bool viewSubclassed_ = false;
  HWND resultFrameWindow_ = nullptr;
  WNDPROC previousWindowProc_ = nullptr;
  HWND view_ = nullptr;
  LinkPressed onPress_;
  LinkMenu onMenu_;
};

}  // namespace quorbix
