#include "engine/interface/text_range.h"

#include <richedit.h>

#include "engine/interface/text_conversion.h"

namespace quorbix {

namespace {

// A character of a multibyte ANSI code page takes up to three bytes, and the control
// writes the converted range without knowing the buffer's size.
constexpr int kMaxBytesPerChar = 3;

}  // namespace

HRESULT ReadTextRange(HWND window, LONG min, LONG max, BSTR* out) {
  if (!out) return S_OK;
  // The message carries a pointer into this process: a window of another process would
  // write the range into its own memory at that address, and a broadcast handle would
  // send it to every top-level window. Such windows, and handles that name no window, are
  // refused.
  DWORD process = 0;
  if (!window || GetWindowThreadProcessId(window, &process) == 0 ||
      process != GetCurrentProcessId()) {
    const HRESULT hr = AnsiToBstr("", out);
    return FAILED(hr) ? hr : E_INVALIDARG;
  }
  // EM_GETTEXTRANGE reads to the end of the text for a limit of -1: never send one.
  if (min < 0 || max < min) return AnsiToBstr("", out);
  if (max - min > kMaxTextRangeChars) max = min + kMaxTextRangeChars;

  if (IsWindowUnicode(window)) {
    wchar_t text[kMaxTextRangeChars + 1] = {};
    TEXTRANGEW range = {{min, max}, text};
    SendMessageW(window, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    text[kMaxTextRangeChars] = L'\0';
    return WideToBstr(text, static_cast<UINT>(lstrlenW(text)), out);
  }
  char text[kMaxTextRangeChars * kMaxBytesPerChar + 1] = {};
  TEXTRANGEA range = {{min, max}, text};
  SendMessageA(window, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  text[sizeof(text) - 1] = '\0';
  return AnsiToBstr(text, out);
}

}  // namespace quorbix
