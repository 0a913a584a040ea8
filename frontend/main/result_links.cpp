#include "frontend/main/result_links.h"

#include <commctrl.h>
#include <richedit.h>
#include <windowsx.h>

namespace quorbix {

namespace {

// The window property through which the frame's procedure finds its object.
constexpr char kLinksProperty[] = "QuorbixResultLinks";
constexpr UINT_PTR kViewSubclassId = 1;
constexpr char kLinkStart[] = "file://";

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

HRESULT ResultLinks::ReadText(HWND view, LONG min, LONG max, std::string* text) {
  text->clear();
  if (min < 0 || max < min) return E_INVALIDARG;
  std::vector<char> buffer(static_cast<size_t>(max - min) + 1, '\0');
  TEXTRANGEA range = {{min, max}, buffer.data()};
  const LRESULT copied = SendMessageA(view, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  if (copied < 0 || static_cast<size_t>(copied) >= buffer.size()) return E_FAIL;
  text->assign(buffer.data(), static_cast<size_t>(copied));
  return S_OK;
}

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
  viewSubclassed_ = SetWindowSubclass(view, &ViewProc, kViewSubclassId,
                                      reinterpret_cast<DWORD_PTR>(this)) != FALSE;
  if (!viewSubclassed_) {
    Restore();
    return false;
  }
  return true;
}

void ResultLinks::Restore() {
  if (viewSubclassed_) {
    RemoveWindowSubclass(view_, &ViewProc, kViewSubclassId);
    viewSubclassed_ = false;
  }
  if (!subclassActive_) return;
  SetWindowLongPtrA(resultFrameWindow_, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(previousWindowProc_));
  RemovePropA(resultFrameWindow_, kLinksProperty);
  subclassActive_ = false;
}

std::vector<ResultLinks::Range> ResultLinks::Links() const {
  std::vector<Range> links;
  GETTEXTLENGTHEX ask = {GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
  const LRESULT length = SendMessageA(view_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&ask), 0);
  std::string text;
  if (length <= 0 || FAILED(ReadText(view_, 0, static_cast<LONG>(length), &text))) return links;
  for (size_t at = text.find(kLinkStart); at != std::string::npos;
       at = text.find(kLinkStart, at + 1)) {
    size_t end = text.find_first_of(">\r\n", at);
    if (end == std::string::npos) end = text.size();
    links.push_back({static_cast<LONG>(at), static_cast<LONG>(end)});
    at = end - 1;
  }
  return links;
}

ResultLinks::Range ResultLinks::Selection() const {
  CHARRANGE selection = {0, 0};
  SendMessageA(view_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  return {selection.cpMin, selection.cpMax};
}

bool ResultLinks::FindNextLink(bool forward, Range* link) const {
  const Range selection = Selection();
  const std::vector<Range> links = Links();
  if (forward) {
    for (const Range& candidate : links) {
      if (candidate.min >= selection.max) {
        *link = candidate;
        return true;
      }
    }
    return false;
  }
  for (auto it = links.rbegin(); it != links.rend(); ++it) {
    if (it->max <= selection.min) {
      *link = *it;
      return true;
    }
  }
  return false;
}

bool ResultLinks::SelectNextLink(bool forward) {
  Range link = {0, 0};
  if (!FindNextLink(forward, &link)) return false;
  CHARRANGE selection = {link.min, link.max};
  SendMessageA(view_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  SendMessageA(view_, EM_SCROLLCARET, 0, 0);
  return true;
}

bool ResultLinks::LinkAtCaret(Range* link) const { return LinkAt(Selection().min, link); }

LRESULT ResultLinks::DialogCode(LRESULT code, const MSG* msg) const {
  code &= ~static_cast<LRESULT>(DLGC_HASSETSEL);
  if (msg == nullptr) return code;
  // Not every key: access keys (Alt+E) and Esc belong to the window.
  code &= ~static_cast<LRESULT>(DLGC_WANTMESSAGE);
  if (msg->message != WM_KEYDOWN) return code;
  if (msg->wParam == VK_TAB) {
    code &= ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTMESSAGE | DLGC_WANTALLKEYS);
    Range next = {0, 0};
    if (!KeyDown(VK_CONTROL) && FindNextLink(!KeyDown(VK_SHIFT), &next)) code |= DLGC_WANTTAB;
  } else if (msg->wParam == VK_RETURN) {
    code |= DLGC_WANTMESSAGE;
  }
  return code;
}

bool ResultLinks::OnKey(WPARAM key) {
  if (key == VK_TAB) {
    SelectNextLink(!KeyDown(VK_SHIFT));
    return true;
  }
  if (key == VK_RETURN) {
    Range link = {0, 0};
    if (LinkAtCaret(&link) && onPress_) onPress_(link.min, link.max);
    return true;
  }
  return false;
}

bool ResultLinks::LinkAt(LONG character, Range* link) const {
  for (const Range& candidate : Links()) {
    if (candidate.min <= character && character < candidate.max) {
      *link = candidate;
      return true;
    }
  }
  return false;
}

void ResultLinks::OnContextMenu(LPARAM screenPoint) {
  if (!onMenu_) return;
  Range link = {0, 0};
  POINT at = {GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
  if (screenPoint != -1) {
    // From the mouse: the link under the pointer, if any.
    POINTL inView = {at.x, at.y};
    ScreenToClient(view_, reinterpret_cast<POINT*>(&inView));
    const LRESULT character = SendMessageA(view_, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&inView));
    if (!LinkAt(static_cast<LONG>(character), &link)) return;
  } else {
    if (!LinkAtCaret(&link)) return;
    // From the keyboard: below the start of the link.
    POINTL corner = {0, 0};
    SendMessageA(view_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&corner), link.min);
    at = {corner.x, corner.y + 16};
    ClientToScreen(view_, &at);
  }
  onMenu_(link.min, link.max, at);
}

void ResultLinks::OnFocusByTab(bool backwards) {
  CHARRANGE edge = {0, 0};
  if (backwards) {
    GETTEXTLENGTHEX ask = {GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
    const LRESULT length =
        SendMessageA(view_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&ask), 0);
    edge.cpMin = edge.cpMax = length > 0 ? static_cast<LONG>(length) : 0;
  }
  SendMessageA(view_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&edge));
  SelectNextLink(!backwards);
}

LRESULT CALLBACK ResultLinks::ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR self) {
  auto* links = reinterpret_cast<ResultLinks*>(self);
  switch (message) {
    case WM_GETDLGCODE:
      return links->DialogCode(DefSubclassProc(window, message, wParam, lParam),
                               reinterpret_cast<const MSG*>(lParam));
    case WM_KEYDOWN:
      if (links->OnKey(wParam)) return 0;
      break;
    case WM_CONTEXTMENU:
      links->OnContextMenu(lParam);
      return 0;
    case WM_CHAR:
      if (wParam == '\t' || wParam == '\r') return 0;  // used up by their key-down
      break;
    case WM_SETFOCUS: {
      // Only a focus that Tab brings selects a link: a click places the caret itself.
      const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
      if (KeyDown(VK_TAB)) links->OnFocusByTab(KeyDown(VK_SHIFT));
      return result;
    }
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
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
