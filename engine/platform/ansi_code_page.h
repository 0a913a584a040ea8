// Text in the ANSI code page, the engine's 8-bit character set (Windows-1252 for the
// Western European text it targets): the one conversion from UTF-16 that both a query
// word from an automation client and a document's Unicode text go through, so that a
// word typed by a user is spelled exactly as the same word read from a document.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorbix {

// The most bytes that one UTF-16 unit takes in the ANSI code page: three in UTF-8.
constexpr size_t kMaxAnsiBytesPerUnit = 3;

constexpr uint32_t kUtf8CodePage = 65001;

// The ANSI code page's number: the system's (GetACP). Natively the number that the variable
// QUORBIX_ANSI_CODE_PAGE of the process holds, 1252 when it is unset or not a number.
uint32_t AnsiCodePage();
// True for the code pages whose characters take one or two bytes (932, 936, 949, 950...),
// which the engine does not read right.
bool IsDoubleByteCodePage(uint32_t codePage);
// The character that byte stands for in the single-byte code page codePage, by the
// platform's conversion (natively iconv); false when it stands for none there.
bool CharacterOfByte(uint32_t codePage, uint8_t byte, uint16_t* unit);
// The byte that spells unit itself in the single-byte code page codePage (no look-alike);
// false when the code page has no such byte.
bool ByteOfCharacter(uint32_t codePage, uint16_t unit, uint8_t* byte);

// The Windows-1252 byte for a UTF-16 unit, as WideCharToMultiByte(1252, 0) gives it: the
// character itself, else its best fit ("L" for "Ł", "-" for a minus sign), else '?'.
char Windows1252FromUnit(uint16_t unit);

// Converts count units of text into the ANSI code page at out (room bytes, at least
// kMaxAnsiBytesPerUnit * count) as WideCharToMultiByte(CP_ACP, 0) does; returns how
// many bytes it wrote. Windows converts with the system's code page. Natively 1252 takes
// Windows1252FromUnit, UTF-8 spells every character (a broken surrogate as U+FFFD), and
// another single-byte code page gives its own byte or '?' (no look-alikes).
size_t UnicodeToAnsi(const uint16_t* units, size_t count, char* out, size_t room);

}  // namespace quorbix
