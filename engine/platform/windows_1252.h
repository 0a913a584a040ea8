// Windows-1252, the ANSI code page the engine was made for, where it differs from Latin-1:
// the characters of the bytes 0x80-0x9F. Both directions of the conversion read them here.
#pragma once

#include <cstdint>

namespace quorbix {

// The character of each byte 0x80-0x9F; 0 marks the five bytes the code page leaves
// unassigned, each of which stands for the C1 control of its own value.
inline constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace quorbix
