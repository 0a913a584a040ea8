// The help window: a welcome line, a bar of four topic links, and the chosen
// topic's heading and text. The links are buttons drawn as links, so that the
// keyboard reaches them and a screen reader names them.
#pragma once

#include <windows.h>

#include "frontend/ui/painting.h"
#include "frontend/ui/window.h"

namespace quorbix {

class HelpWindow : public ui::Window {
 public:
  // The ids of the window's labels (child window ids), in the order of the layout.
  enum ControlId {
    kWelcomeLabel = 101,
    kLinkBand,
    kIndexLink,
    kSearchLink,
    kHistoryLink,
    kDocLink,
    kIndexHeading,
    kSearchHeading,
    kHistoryHeading,
    kDocHeading,
    kIndexText,
    kSearchText,
    kHistoryText,
    kDocText,
    kCloseLink,
  };

  HelpWindow() = default;
  ~HelpWindow() override;

  // Creates (and loads) the window when it does not exist, moves its top-left corner to
  // (x, y) in screen pixels and shows it, not modal. The window has no owner, so any
  // window can come in front of it.
  void Open(int x, int y);

  // The text and background colours of control id: the laid-out colours, or only the
  // system's colour pairs under a high-contrast theme.
  struct TextColors {
    COLORREF text;
    COLORREF back;
  };
  TextColors ColorsOf(int id) const;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroyed() override;
  void OnDpiChanged(int oldDpi, int newDpi) override;
  // Whether a high-contrast theme is on; a derived class may pretend.
  virtual bool HighContrast() const { return ui::HighContrastOn(); }

 private:
  enum FontKind { kHeadingFont, kLinkFont, kTextFont, kSmallTextFont, kFontCount };

  // Creates the window and its labels in the small size with the topic texts set.
  bool Load();
  void AddTooltip(HWND control, const char* text);
  // Enlarges the window and shows the heading and text of the topic whose link is linkId,
  // the text whole: a long one makes the window taller.
  void ShowTopic(int linkId);
  LRESULT ColorLabel(HDC dc, HWND label);
  // Paints a link button: its caption in the link colours, and the focus rectangle.
  void DrawLink(const DRAWITEMSTRUCT& item);
  // Enter: presses the link that has the focus.
  void PressFocusedLink();
  void ReleaseResources();

  HBRUSH bandBrush_ = nullptr;
  HWND tooltip_ = nullptr;
  int shownLink_ = 0;  // the link of the topic shown, 0 before the first
};

}  // namespace quorbix
