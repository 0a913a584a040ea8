// Reading a range of characters out of a rich edit control of the client's process.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include "engine/platform/env.h"

namespace quorbix {

// The longest range read: a link's text is a path, and path buffers hold 259 characters.
constexpr LONG kMaxTextRangeChars = kMaxPath - 1;

// Stores in *out (when not null) the characters from min up to, not including, max of the
// rich edit window, read with EM_GETTEXTRANGE; a range longer than kMaxTextRangeChars is
// cut to its first kMaxTextRangeChars characters, and a reversed or negative range gives
// the empty string. Unicode windows are read as wide text, others in the ANSI code page.
// S_OK; E_INVALIDARG (and the empty string) when window names no window of the calling
// process; E_OUTOFMEMORY when the string cannot be allocated.
HRESULT ReadTextRange(HWND window, LONG min, LONG max, BSTR* out);

}  // namespace quorbix
