/*
 * Looks at another process's windows from outside, in two ways. Class, caption, place, focus and
 * capture come from the system without waiting for the target, while contents are asked for by
 * message through Ask, which limits the wait. The finders build on one another: TopLevelWindows
 * gives the roots, Descendants flattens a tree, and the FindControl variants apply a test to that
 * list and return the first match or null. A result is a snapshot, so callers that expect a change
 * poll with WaitUntil.
 */
#include "tests/e2e/window_query.h"

#include "tests/e2e/remote_buffer.h"

namespace quorbix {
namespace e2e {

namespace {

// Long enough for a program that paints a page, short enough to fail a hung one.
constexpr UINT kMessageTimeoutMs = 10000;

// Returning TRUE keeps the enumeration going; param is the vector that TopLevelWindows passes in.
BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

// Adds a child before its own children, so a frame comes ahead of the controls inside it. The
// FindControl functions take the first match in this order.
void CollectChildren(HWND parent, std::vector<HWND>* out) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    out->push_back(child);
    CollectChildren(child, out);
  }
}

// Class names compare without regard to case, as the system treats them; a null className accepts
// every window.
bool HasClass(HWND window, const wchar_t* className) {
  return className == nullptr || lstrcmpiW(ClassOf(window).c_str(), className) == 0;
}

bool IsGroupBox(HWND window) {
  // The button type is a number in the low style bits rather than a set of flags, so it has to be
  // masked and compared whole.
  return lstrcmpiW(ClassOf(window).c_str(), L"Button") == 0 &&
         (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// The uppermost visible child of parent at a screen point, passing over group boxes, which
// let clicks through to the controls they frame.
HWND ChildAt(HWND parent, POINT screen) {
  // GetWindow walks siblings from the top of the z-order down, so the first match is the
  // uppermost.
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const RECT r = ScreenRect(child);
    if (IsWindowVisible(child) && PtInRect(&r, screen) && !IsGroupBox(child)) return child;
  }
  return nullptr;
}

}  // namespace

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

// For a window of another process GetWindowTextW reads the stored caption instead of sending
// WM_GETTEXT. A caption longer than 1023 characters is cut.
std::wstring CaptionOf(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

// The return value tells whether the message was answered, and result what the answer was. On a
// timeout result is still written, so callers must check the return value first; result may be
// null.
bool Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  DWORD_PTR answer = 0;
  const LRESULT sent =
      SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kMessageTimeoutMs, &answer);
  if (result != nullptr) *result = static_cast<LRESULT>(answer);
  return sent != 0;
}

std::wstring TextOf(HWND window) {
  LRESULT length = 0;
  if (!Ask(window, WM_GETTEXTLENGTH, 0, 0, &length) || length <= 0) return std::wstring();
  // WM_GETTEXT takes a capacity that includes the closing zero and returns a length without it.
  // The resize below drops that zero, and also the rest if the text became shorter between the two
  // messages.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  LRESULT copied = 0;
  if (!Ask(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), &copied)) {
    return std::wstring();
  }
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

std::vector<std::wstring> ListItems(HWND list) {
  std::vector<std::wstring> items;
  LRESULT count = 0;
  // LB_ERR is an answer that reports an error, so it is checked apart from a timeout.
  if (!Ask(list, LB_GETCOUNT, 0, 0, &count) || count == LB_ERR) return items;
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = 0;
    // A failure partway ends the reading and returns the items collected so far, so a short list
    // is possible.
    if (!Ask(list, LB_GETTEXTLEN, i, 0, &length) || length == LB_ERR) break;
    std::wstring item(static_cast<size_t>(length) + 1, L'\0');
    LRESULT copied = 0;
    if (!Ask(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&item[0]), &copied) ||
        copied == LB_ERR) {
      break;
    }
    item.resize(static_cast<size_t>(copied));
    items.push_back(item);
  }
  return items;
}

HWND WindowAt(POINT screen) {
  HWND hit = WindowFromPoint(screen);
  if (hit == nullptr) return nullptr;
  // The hit serves only to find the top-level window. The descent then starts again from there
  // with ChildAt, so that group boxes are passed over at each level; it ends where no child
  // qualifies.
  HWND window = GetAncestor(hit, GA_ROOT);
  for (HWND child = ChildAt(window, screen); child != nullptr; child = ChildAt(window, screen)) {
    window = child;
  }
  return window;
}

RECT ScreenRect(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return r;
}

POINT CenterOf(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

std::vector<HWND> TopLevelWindows(DWORD pid) {
  std::vector<HWND> all;
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&all));
  std::vector<HWND> mine;
  for (HWND window : all) {
    // Stays 0 if the window has gone since the enumeration, so it does not match a real process.
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == pid && IsWindowVisible(window)) mine.push_back(window);
  }
  return mine;
}

HWND FindTopLevel(DWORD pid, const wchar_t* className, const wchar_t* caption) {
  for (HWND window : TopLevelWindows(pid)) {
    if (HasClass(window, className) && CaptionOf(window) == caption) return window;
  }
  return nullptr;
}

std::vector<HWND> Descendants(HWND root) {
  std::vector<HWND> all;
  CollectChildren(root, &all);
  return all;
}

HWND FindControl(HWND root, const wchar_t* className, const std::function<bool(HWND)>& test) {
  for (HWND control : Descendants(root)) {
    if (HasClass(control, className) && test(control)) return control;
  }
  return nullptr;
}

namespace {

// A caption as the user reads it: an access key's "&" is drawn as the underline of the
// letter after it, "&&" as one "&".
std::wstring ShownCaption(const std::wstring& caption) {
  std::wstring shown;
  for (size_t i = 0; i < caption.size(); ++i) {
    // Skips one "&" and takes the next character as it is: "&System" becomes "System", "R&&D"
    // becomes "R&D". An "&" at the very end has nothing after it and is kept.
    if (caption[i] == L'&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

}  // namespace

HWND FindControl(HWND root, const wchar_t* className, const std::wstring& caption) {
  return FindControl(root, className, [&](HWND c) {
    return CaptionOf(c) == caption || ShownCaption(CaptionOf(c)) == caption;
  });
}

HWND FindControlByPrefix(HWND root, const wchar_t* className, const std::wstring& prefix) {
  // A caption shorter than the prefix compares as unequal, so no length check is needed.
  return FindControl(root, className,
                     [&](HWND c) { return CaptionOf(c).compare(0, prefix.size(), prefix) == 0; });
}

HWND FindControlInFrame(HWND root, const wchar_t* className, const std::wstring& frameText) {
  return FindControl(root, className, [&](HWND c) {
    // Climbs through the parents and stops before root, so frameText in root's own caption does
    // not count.
    for (HWND up = GetParent(c); up != nullptr && up != root; up = GetParent(up)) {
      if (CaptionOf(up).find(frameText) != std::wstring::npos) return true;
    }
    return false;
  });
}

// A candidate is a Static control whose height spans the label's middle line and whose left edge
// is not left of the label's horizontal centre. For a label from x 10 to 110 and y 20 to 36, it
// must cross y = 28 and start at x = 60 or later. The leftmost candidate wins, the earlier one on
// a tie; null when there is none.
HWND FindValueLabel(HWND root, HWND label) {
  const RECT at = ScreenRect(label);
  const int middle = (at.top + at.bottom) / 2;
  HWND nearest = nullptr;
  LONG nearestLeft = 0;
  for (HWND c : Descendants(root)) {
    if (c == label || !HasClass(c, L"Static")) continue;
    const RECT r = ScreenRect(c);
    if (r.top > middle || r.bottom < middle || r.left < at.left + (at.right - at.left) / 2) {
      continue;
    }
    if (nearest == nullptr || r.left < nearestLeft) {
      nearest = c;
      nearestLeft = r.left;
    }
  }
  return nearest;
}

bool AskRect(HWND window, UINT message, WPARAM wParam, RECT* rect) {
  // A pointer in lParam has meaning only in the target's address space, and the system does not
  // translate it for such control messages, so the rectangle lives in a buffer there.
  RemoteBuffer remote(window, sizeof(RECT));
  // Zeros go in first, so a message that fills nothing reads back as an empty rectangle.
  const RECT empty = {};
  if (!remote.Write(&empty, sizeof(empty))) return false;
  if (!Ask(window, message, wParam, remote.Address(), nullptr)) return false;
  return remote.Read(rect, sizeof(*rect));
}

namespace {

GUITHREADINFO InputStateOf(HWND window) {
  GUITHREADINFO info = {};
  // GetGUIThreadInfo fails unless the size is set beforehand.
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) {
    info.hwndCapture = nullptr;
    info.hwndFocus = nullptr;
  }
  return info;
}

}  // namespace

HWND CaptureOf(HWND window) { return InputStateOf(window).hwndCapture; }

HWND FocusOf(HWND window) { return InputStateOf(window).hwndFocus; }

// The test runs before the clock is read, so a timeout of 0 still tests once, and a last test
// follows the final sleep.
bool WaitUntil(const std::function<bool()>& test, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (test()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(10);
  }
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  // One character out for each unit in: U+00E9 becomes the byte E9, while the euro sign, U+20AC,
  // becomes "?".
  for (wchar_t c : text) out += c < 256 ? static_cast<char>(c) : '?';
  return out;
}

std::wstring Wide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  // The step through unsigned char stops sign extension, which would turn the byte E9 into U+FFE9.
  for (char c : text) out += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return out;
}

}  // namespace e2e
}  // namespace quorbix
