// Text in the ANSI code page, the engine's 8-bit character set (Windows-1252 for the
// Western European text it targets): the one conversion from UTF-16 that both a query
// word from an automation client and a document's Unicode text go through, so that a
// word typed by a user is spelled exactly as the same word read from a document.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorbix {

// The most bytes that one UTF-16 unit takes in the ANSI code page.
constexpr size_t kMaxAnsiBytesPerUnit = 2;

// The Windows-1252 byte for a UTF-16 unit, as WideCharToMultiByte(1252, 0) gives it: the
// character itself, else its best fit ("L" for "Ł", "-" for a minus sign), else '?'.
char Windows1252FromUnit(uint16_t unit);

// Converts count units of text into the ANSI code page at out (room bytes, at least
// kMaxAnsiBytesPerUnit * count) as WideCharToMultiByte(CP_ACP, 0) does; returns how
// many bytes it wrote. Windows converts with the system's code page, other platforms
// with Windows1252FromUnit.
size_t UnicodeToAnsi(const uint16_t* units, size_t count, char* out, size_t room);

}  // namespace quorbix
