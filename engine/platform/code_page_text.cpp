#include "engine/platform/code_page_text.h"

#include "engine/platform/windows_1252.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include <cstdio>
#include <cstring>
#endif

namespace quorbix {

namespace {

size_t FromWindows1252(const char* bytes, size_t count, uint16_t* out, size_t room) {
  const size_t n = count < room ? count : room;
  for (size_t i = 0; i < n; ++i) out[i] = UnitFromWindows1252(static_cast<unsigned char>(bytes[i]));
  return n;
}

#ifndef _WIN32
// Through iconv, which knows the Windows code pages as "CP<number>".
bool FromIconv(uint32_t codePage, const char* bytes, size_t count, uint16_t* out, size_t room,
               size_t* written) {
  char name[16];
  snprintf(name, sizeof(name), "CP%u", static_cast<unsigned>(codePage));
  iconv_t converter = iconv_open("UTF-16LE", name);
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  char* in = const_cast<char*>(bytes);
  size_t inLeft = count;
  char* to = reinterpret_cast<char*>(out);
  size_t toLeft = room * sizeof(uint16_t);
  while (inLeft > 0 && toLeft >= sizeof(uint16_t)) {
    if (iconv(converter, &in, &inLeft, &to, &toLeft) != static_cast<size_t>(-1)) break;
    // A byte that starts no character: '?' for it, and on after it.
    uint16_t question = '?';
    memcpy(to, &question, sizeof(question));
    to += sizeof(question);
    toLeft -= sizeof(question);
    ++in;
    --inLeft;
  }
  iconv_close(converter);
  *written = static_cast<size_t>(to - reinterpret_cast<char*>(out)) / sizeof(uint16_t);
  return true;
}
#endif

}  // namespace

uint16_t UnitFromWindows1252(unsigned char byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  const uint16_t unit = kWindows1252High[byte - 0x80];
  return unit != 0 ? unit : byte;
}

size_t CodePageToUnicode(uint32_t codePage, const char* bytes, size_t count, uint16_t* out,
                         size_t room) {
  if (count == 0 || room == 0) return 0;
  if (codePage == kWindows1252) return FromWindows1252(bytes, count, out, room);
#ifdef _WIN32
  if (count <= 0x7FFFFFFF && IsValidCodePage(codePage)) {
    const int got = MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(count),
                                        reinterpret_cast<wchar_t*>(out),
                                        static_cast<int>(room < 0x7FFFFFFF ? room : 0x7FFFFFFF));
    if (got > 0) return static_cast<size_t>(got);
  }
#else
  size_t written = 0;
  if (FromIconv(codePage, bytes, count, out, room, &written)) return written;
#endif
  return FromWindows1252(bytes, count, out, room);
}

}  // namespace quorbix
