// Finding and reading another process's windows and controls. Controls are found by
// class and text (or by the text of the frame around them), never by identifier, so
// that the front end can renumber them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace quorbix {
namespace e2e {

// The window class name of window.
std::wstring ClassOf(HWND window);
// The caption the system keeps for window; answered without a message, so also while the
// window's program is busy, and without slowing it.
std::wstring CaptionOf(HWND window);
// The text the control itself reports (WM_GETTEXT), e.g. an edit box's contents; empty when
// the program does not answer within the message timeout.
std::wstring TextOf(HWND window);
// The items of a list box (LB_GETTEXT in its wide form, which crosses processes).
std::vector<std::wstring> ListItems(HWND list);
// The deepest window at a screen point as a click there meets it: group boxes and other
// see-through frames let the click pass to what lies behind them.
HWND WindowAt(POINT screen);
// window's place on the screen, in pixels.
RECT ScreenRect(HWND window);
POINT CenterOf(const RECT& r);

// The visible top-level windows of process pid, front to back.
std::vector<HWND> TopLevelWindows(DWORD pid);
// The first visible top-level window of pid with that class (null: any) and caption.
HWND FindTopLevel(DWORD pid, const wchar_t* className, const wchar_t* caption);
// Every descendant of root, in creation order depth first.
std::vector<HWND> Descendants(HWND root);
// The first descendant of root that has the class (null: any) and satisfies the test.
HWND FindControl(HWND root, const wchar_t* className, const std::function<bool(HWND)>& test);
// The first descendant of root with the class and exactly that caption, as it is stored or as
// it is shown (without its access key's "&").
HWND FindControl(HWND root, const wchar_t* className, const std::wstring& caption);
// The first descendant of root with the class whose caption begins with prefix.
HWND FindControlByPrefix(HWND root, const wchar_t* className, const std::wstring& prefix);
// The first descendant of root with the class that lies inside a frame whose caption
// contains frameText.
HWND FindControlInFrame(HWND root, const wchar_t* className, const std::wstring& frameText);
// The label at the right of label on the same line (the value of a caption-value pair).
HWND FindValueLabel(HWND root, HWND label);

// The window that holds the mouse capture in window's thread (null: none), as the system
// keeps it; a control takes it when a press on it begins a drag and gives it up on release.
HWND CaptureOf(HWND window);
// The window with the keyboard focus in window's thread (null: none), as the system keeps it.
HWND FocusOf(HWND window);

// SendMessageTimeout with the driver's message timeout; false when it timed out.
bool Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// A rectangle that a message fills through a pointer in lParam (TBM_GETTHUMBRECT,
// TCM_GETITEMRECT ...), read back from the window's process; false on failure.
bool AskRect(HWND window, UINT message, WPARAM wParam, RECT* rect);

// Polls test every few milliseconds until it holds or timeoutMs pass; true when it held.
bool WaitUntil(const std::function<bool()>& test, DWORD timeoutMs);

// Narrow (ASCII and Latin-1) and wide forms of test texts.
std::string Narrow(const std::wstring& text);
std::wstring Wide(const std::string& text);

}  // namespace e2e
}  // namespace quorbix
