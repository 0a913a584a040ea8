#include "frontend/main/result_links.h"

#include <richedit.h>

namespace quorbix {

namespace {

// The window property through which the frame's procedure finds its object.
constexpr char kLinksProperty[] = "QuorbixResultLinks";

}  // namespace

bool ResultLinks::Install(HWND frame, HWND view, LinkPressed onPress) {
  if (subclassActive_ || frame == nullptr || view == nullptr) return false;
  const LRESULT mask = SendMessageA(view, EM_GETEVENTMASK, 0, 0);
  SendMessageA(view, EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask | ENM_LINK));
  SendMessageA(view, EM_AUTOURLDETECT, 1, 0);
  view_ = view;
  onPress_ = std::move(onPress);
  if (!SetPropA(frame, kLinksProperty, this)) return false;
  const LONG_PTR previous =
      SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ResultFrameProc));
  if (previous == 0) {
    RemovePropA(frame, kLinksProperty);
    return false;
  }
  previousWindowProc_ = reinterpret_cast<WNDPROC>(previous);
  resultFrameWindow_ = frame;
  subclassActive_ = true;
  return true;
}

void ResultLinks::Restore() {
  if (!subclassActive_) return;
  SetWindowLongPtrA(resultFrameWindow_, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(previousWindowProc_));
  RemovePropA(resultFrameWindow_, kLinksProperty);
  subclassActive_ = false;
}

LRESULT CALLBACK ResultLinks::ResultFrameProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  auto* self = static_cast<ResultLinks*>(GetPropA(window, kLinksProperty));
  if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  // Kept before the handler runs: a press may end the program, restoring the frame.
  const WNDPROC previous = self->previousWindowProc_;
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->hwndFrom == self->view_ && header->code == EN_LINK) {
      const auto* link = reinterpret_cast<const ENLINK*>(lParam);
      if (link->msg == WM_LBUTTONDOWN && self->onPress_) {
        self->onPress_(link->chrg.cpMin, link->chrg.cpMax);
      }
    }
  }
  return CallWindowProcA(previous, window, message, wParam, lParam);
}

}  // namespace quorbix
