#include "tests/e2e/user_input.h"

#include <cstdlib>

namespace quorbix {
namespace e2e {

namespace {

bool Send(std::vector<INPUT>& inputs) {
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  return sent == inputs.size();
}

INPUT MouseInput(DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  return input;
}

// An absolute move on the primary screen (0 to 65535 on both axes).
INPUT MouseMoveTo(POINT screen) {
  INPUT input = MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  input.mi.dx = static_cast<LONG>((screen.x * 65535LL + width / 2) / (width - 1));
  input.mi.dy = static_cast<LONG>((screen.y * 65535LL + height / 2) / (height - 1));
  return input;
}

// A button going down or up (flag) at a screen point. Wine feeds the program's late window
// events (an enter of a window mapped under an earlier cursor position) back in as moves, so
// a button with no place of its own may meet the window at that earlier point instead.
INPUT MouseButtonAt(POINT screen, DWORD flag) {
  INPUT input = MouseMoveTo(screen);
  input.mi.dwFlags |= flag;
  return input;
}

INPUT Key(WORD virtualKey, WORD scan, DWORD flags) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = scan;
  input.ki.dwFlags = flags;
  return input;
}

bool IsExtendedKey(WORD virtualKey) {
  switch (virtualKey) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
    case VK_DELETE:
      return true;
    default:
      return false;
  }
}

INPUT VirtualKey(WORD virtualKey, DWORD flags) {
  const WORD scan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  return Key(virtualKey, scan, flags | (IsExtendedKey(virtualKey) ? KEYEVENTF_EXTENDEDKEY : 0));
}

}  // namespace

bool Mouse::MoveForPress(POINT at) {
  const LONG nearX = GetSystemMetrics(SM_CXDOUBLECLK);
  const LONG nearY = GetSystemMetrics(SM_CYDOUBLECLK);
  if (labs(at.x - lastReleaseAt_.x) <= nearX && labs(at.y - lastReleaseAt_.y) <= nearY) {
    const ULONGLONG apart = lastRelease_ + GetDoubleClickTime() + 50;
    const ULONGLONG now = GetTickCount64();
    if (now < apart) Sleep(static_cast<DWORD>(apart - now));
  }
  return SetCursorPos(at.x, at.y) != 0;
}

bool Mouse::Release(std::vector<INPUT>& inputs, POINT at) {
  inputs.push_back(MouseButtonAt(at, MOUSEEVENTF_LEFTUP));
  const bool sent = Send(inputs);
  NoteRelease(at);
  return sent;
}

void Mouse::NoteRelease(POINT at) {
  lastRelease_ = GetTickCount64();
  lastReleaseAt_ = at;
}

bool Mouse::ClickAt(POINT screen) {
  if (!MoveForPress(screen)) return false;
  std::vector<INPUT> inputs = {MouseMoveTo(screen), MouseButtonAt(screen, MOUSEEVENTF_LEFTDOWN)};
  return Release(inputs, screen);
}

bool Mouse::DoubleClickAt(POINT screen) {
  if (!MoveForPress(screen)) return false;
  std::vector<INPUT> inputs = {MouseMoveTo(screen), MouseButtonAt(screen, MOUSEEVENTF_LEFTDOWN),
                               MouseButtonAt(screen, MOUSEEVENTF_LEFTUP),
                               MouseButtonAt(screen, MOUSEEVENTF_LEFTDOWN)};
  return Release(inputs, screen);
}

bool Mouse::PressAt(POINT screen) {
  if (!MoveForPress(screen)) return false;
  std::vector<INPUT> inputs = {MouseMoveTo(screen), MouseButtonAt(screen, MOUSEEVENTF_LEFTDOWN)};
  return Send(inputs);
}

bool Mouse::MoveHeldTo(POINT screen) {
  std::vector<INPUT> inputs = {MouseMoveTo(screen)};
  return Send(inputs);
}

bool Mouse::ReleaseAt(POINT screen) {
  std::vector<INPUT> inputs;
  return Release(inputs, screen);
}

bool TapKey(WORD virtualKey) {
  std::vector<INPUT> inputs = {VirtualKey(virtualKey, 0), VirtualKey(virtualKey, KEYEVENTF_KEYUP)};
  return Send(inputs);
}

bool TapKeyWith(WORD modifier, WORD virtualKey) {
  std::vector<INPUT> inputs = {VirtualKey(modifier, 0), VirtualKey(virtualKey, 0),
                               VirtualKey(virtualKey, KEYEVENTF_KEYUP),
                               VirtualKey(modifier, KEYEVENTF_KEYUP)};
  return Send(inputs);
}

bool TypeText(const std::wstring& text) {
  std::vector<INPUT> inputs;
  for (wchar_t c : text) {
    inputs.push_back(Key(0, c, KEYEVENTF_UNICODE));
    inputs.push_back(Key(0, c, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
  }
  return inputs.empty() || Send(inputs);
}

}  // namespace e2e
}  // namespace quorbix
