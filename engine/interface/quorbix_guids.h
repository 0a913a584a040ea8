// The fixed identifiers of the engine component, shared by the engine, its type
// library, its registration script and its clients. The registry text forms below are the
// only place the values are written: the build reads them out of this file for the
// registration script, and the GUID constants are parsed from them at compile time.
#pragma once

#include <windows.h>

#define QUORBIX_CLSID_ENGINE_TEXT "{5C5EB94F-A820-4DAB-9CBF-3F1BA2F88022}"
#define QUORBIX_IID_IENGINE_TEXT "{03C0C0B3-3514-4946-94E5-8DC1C63C8BD0}"
#define QUORBIX_IID_IENGINE2_TEXT "{F8A88B2A-ABF7-48A5-96A3-F51BF7570ABB}"
#define QUORBIX_DIID_IENGINEEVENTS_TEXT "{47995AB2-AE75-4E07-A99C-D1756261FBEB}"
#define QUORBIX_LIBID_QUORBIXLIB_TEXT "{5CDDB299-67F4-41C0-A46F-C7CA2B6BCE3C}"

namespace quorbix {
namespace guid_text {

constexpr unsigned HexDigit(char c) {
  return c >= '0' && c <= '9'   ? unsigned(c - '0')
         : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
         : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                                : throw "not a hexadecimal digit";  // compile-time error
}

// The number written by count hex digits from text[at].
constexpr unsigned long Hex(const char* text, int at, int count) {
  unsigned long value = 0;
  for (int i = 0; i < count; ++i) value = value * 16 + HexDigit(text[at + i]);
  return value;
}

constexpr bool WellFormed(const char* text) {
  return text[0] == '{' && text[9] == '-' && text[14] == '-' && text[19] == '-' &&
         text[24] == '-' && text[37] == '}';
}

// A GUID from its registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
constexpr GUID Parse(const char (&text)[39]) {
  if (!WellFormed(text)) throw "not a GUID in registry form";  // compile-time error
  return GUID{
      Hex(text, 1, 8),
      static_cast<unsigned short>(Hex(text, 10, 4)),
      static_cast<unsigned short>(Hex(text, 15, 4)),
      {static_cast<unsigned char>(Hex(text, 20, 2)), static_cast<unsigned char>(Hex(text, 22, 2)),
       static_cast<unsigned char>(Hex(text, 25, 2)), static_cast<unsigned char>(Hex(text, 27, 2)),
       static_cast<unsigned char>(Hex(text, 29, 2)), static_cast<unsigned char>(Hex(text, 31, 2)),
       static_cast<unsigned char>(Hex(text, 33, 2)), static_cast<unsigned char>(Hex(text, 35, 2))}};
}

}  // namespace guid_text
}  // namespace quorbix

// coclass Engine.
inline constexpr CLSID CLSID_Engine = quorbix::guid_text::Parse(QUORBIX_CLSID_ENGINE_TEXT);
// The dual interface IEngine.
inline constexpr IID IID_IEngine = quorbix::guid_text::Parse(QUORBIX_IID_IENGINE_TEXT);
// The dual interface IEngine2.
inline constexpr IID IID_IEngine2 = quorbix::guid_text::Parse(QUORBIX_IID_IENGINE2_TEXT);
// The outgoing dispinterface _IEngineEvents.
inline constexpr IID DIID__IEngineEvents =
    quorbix::guid_text::Parse(QUORBIX_DIID_IENGINEEVENTS_TEXT);
// The type library QUORBIXLib 1.0.
inline constexpr GUID LIBID_QUORBIXLib = quorbix::guid_text::Parse(QUORBIX_LIBID_QUORBIXLIB_TEXT);
