// Text in a named Windows code page, as documents that name their own (an RTF file's
// \ansicpg, a font's character set) carry it, converted to UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorbix {

constexpr uint32_t kWindows1252 = 1252;

// The UTF-16 unit for a Windows-1252 byte; a byte the code page leaves unassigned stands
// for the C1 control of its own value, as MultiByteToWideChar(1252) gives it.
uint16_t UnitFromWindows1252(unsigned char byte);

// Converts count bytes in codePage into at most room UTF-16 units at out (room of at
// least count is always enough) and returns how many it wrote. A byte sequence with no
// character in the code page gives U+003F. A code page the system cannot convert is read
// as Windows-1252. Windows converts with MultiByteToWideChar; other platforms with iconv.
size_t CodePageToUnicode(uint32_t codePage, const char* bytes, size_t count, uint16_t* out,
                         size_t room);

}  // namespace quorbix
