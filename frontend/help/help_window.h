// The help window: a welcome line, a bar of four topic links, and the chosen
// topic's heading and text.
#pragma once

#include <windows.h>

#include "frontend/main/ui_kit.h"

namespace quorbix {

class HelpWindow : public ui::Window {
 public:
  // The ids of the window's labels (child window ids), in the order of the layout.
  enum ControlId {
    kWelcomeLabel = 101,  // Label4
    kLinkBand,            // Label1
    kIndexLink,           // Labelindex
    kSearchLink,          // Labelsearch
    kHistoryLink,         // Labelhistory
    kDocLink,             // Labeldoc
    kIndexHeading,        // Labelheadindex
    kSearchHeading,       // Labelheadsearch
    kHistoryHeading,      // Labelheadhistory
    kDocHeading,          // Labelheaddoc
    kIndexText,           // labelindextext
    kSearchText,          // Labelsearchtext
    kHistoryText,         // Labelhistorytext
    kDocText,             // Labeldoctext
    kCloseLink,           // Label2
  };

  HelpWindow() = default;
  ~HelpWindow() override;

  // Creates (and loads) the window when it does not exist, moves its top-left corner to
  // (x, y) in screen pixels and shows it, not modal. The window has no owner, so any
  // window can come in front of it.
  void Open(int x, int y);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroyed() override;

 private:
  enum FontKind { kHeadingFont, kLinkFont, kTextFont, kSmallTextFont, kFontCount };

  // Creates the window and its labels in the small size with the topic texts set.
  bool Load();
  void AddTooltip(HWND control, const char* text);
  // Enlarges the window and shows the heading and text of the topic whose link is linkId.
  void ShowTopic(int linkId);
  LRESULT ColorLabel(HDC dc, HWND label);
  void ReleaseResources();

  HFONT fonts_[kFontCount] = {};
  HBRUSH bandBrush_ = nullptr;
  HWND tooltip_ = nullptr;
};

}  // namespace quorbix
