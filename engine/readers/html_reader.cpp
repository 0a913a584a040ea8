#include "engine/readers/html_reader.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/ansi_code_page.h"


#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorbix {

namespace {

struct Entity {
  const char* name;
  uint16_t unit;  // the character, spelt in the ANSI code page when it is read
};

// The named references that have a character of their own in the index; every other
// name, and every numeric reference, reads as a space. OElig and oelig have no Latin-1
// letter and stand for the plain vowel; brvbar reads as the ordinary vertical line.
constexpr Entity kEntities[] = {
    {"cent", 0xA2},   {"pound", 0xA3},  {"yen", 0xA5},    {"brvbar", 0x7C}, {"sect", 0xA7},
    {"ETH", 0xD0},    {"eth", 0xF0},    {"THORN", 0xDE},  {"thorn", 0xFE},  {"AElig", 0xC6},
    {"aelig", 0xE6},  {"OElig", 0x4F},  {"oelig", 0x6F},  {"Oslash", 0xD8}, {"oslash", 0xF8},
    {"Ccedil", 0xC7}, {"ccedil", 0xE7}, {"szlig", 0xDF},  {"Ntilde", 0xD1}, {"ntilde", 0xF1},
    {"Aacute", 0xC1}, {"Agrave", 0xC0}, {"Acirc", 0xC2},  {"Auml", 0xC4},   {"Atilde", 0xC3},
    {"Aring", 0xC5},  {"aacute", 0xE1}, {"agrave", 0xE0}, {"acirc", 0xE2},  {"auml", 0xE4},
    {"atilde", 0xE3}, {"aring", 0xE5},  {"Eacute", 0xC9}, {"Egrave", 0xC8}, {"Ecirc", 0xCA},
    {"Euml", 0xCB},   {"eacute", 0xE9}, {"egrave", 0xE8}, {"ecirc", 0xEA},  {"euml", 0xEB},
    {"Iacute", 0xCD}, {"Igrave", 0xCC}, {"Icirc", 0xCE},  {"Iuml", 0xCF},   {"iacute", 0xED},
    {"igrave", 0xEC}, {"icirc", 0xEE},  {"iuml", 0xEF},   {"Oacute", 0xD3}, {"Ograve", 0xD2},
    {"Ocirc", 0xD4},  {"Ouml", 0xD6},   {"Otilde", 0xD5}, {"oacute", 0xF3}, {"ograve", 0xF2},
    {"ocirc", 0xF4},  {"ouml", 0xF6},   {"otilde", 0xF5}, {"Uacute", 0xDA}, {"Ugrave", 0xD9},
    {"Ucirc", 0xDB},  {"Uuml", 0xDC},   {"uacute", 0xFA}, {"ugrave", 0xF9}, {"ucirc", 0xFB},
    {"uuml", 0xFC},   {"Yacute", 0xDD}, {"Yuml", 0x178},   {"yacute", 0xFD}, {"yuml", 0xFF},
    {nullptr, ' '},
};
static_assert(sizeof(kEntities) / sizeof(kEntities[0]) == 71, "70 names and the end mark");

// A reference must close within this many bytes after its ampersand.
constexpr uint32_t kMaxReferenceReach = 20;

// Writes the character that the name of length bytes stands for, in the ANSI code page, to
// out (kMaxAnsiBytesPerUnit bytes) and returns its length; a space when it is unknown.
size_t DecodeEntity(const char* name, uint32_t length, char* out) {
  const Entity* entity = kEntities;
  for (; entity->name != nullptr; ++entity) {
    if (strlen(entity->name) == length && memcmp(entity->name, name, length) == 0) break;
  }
  const size_t n = entity->unit < 0x80 ? 0 : UnicodeToAnsi(&entity->unit, 1, out, kMaxAnsiBytesPerUnit);
  if (n == 0) out[0] = static_cast<char>(entity->unit < 0x80 ? entity->unit : ' ');
  return n == 0 ? 1 : n;
}

// Decodes the reference whose ampersand is at *position of content (length bytes) into out
// (kMaxAnsiBytesPerUnit bytes) and returns its length: with a semicolon in reach, the whole
// reference gives one character and *position moves to the semicolon; without one, the
// ampersand stands for itself.
size_t ReadReference(const char* content, uint32_t length, uint32_t* position, char* out) {
  const uint32_t nameStart = *position + 1;
  const uint32_t reachEnd =
      length - *position > kMaxReferenceReach ? nameStart + kMaxReferenceReach : length;
  const void* semicolon = memchr(content + nameStart, ';', reachEnd - nameStart);
  if (semicolon == nullptr) {
    out[0] = '&';
    return 1;
  }
  const uint32_t nameEnd = static_cast<uint32_t>(static_cast<const char*>(semicolon) - content);
  *position = nameEnd;
  return DecodeEntity(content + nameStart, nameEnd - nameStart, out);
}

// Copies the bytes from content up to the first that the filter treats specially (a byte
// below 0x20, '<' or '&'), at most limit of them, to out; returns how many it copied.
uint32_t CopyOrdinaryBytes(const unsigned char* content, uint32_t limit, char* out) {
  uint32_t n = 0;
#if defined(__SSE2__)
  const __m128i controls = _mm_set1_epi8(0x1F);
  const __m128i open = _mm_set1_epi8('<');
  const __m128i ampersand = _mm_set1_epi8('&');
  for (; n + 16 <= limit; n += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(content + n));
    const __m128i special =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(bytes, controls), bytes),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, open), _mm_cmpeq_epi8(bytes, ampersand)));
    const int mask = _mm_movemask_epi8(special);
    if (mask != 0) {
      const uint32_t ordinary = static_cast<uint32_t>(__builtin_ctz(static_cast<unsigned>(mask)));
      memcpy(out + n, content + n, ordinary);
      return n + ordinary;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), bytes);
  }
#endif
  for (; n < limit; ++n) {
    const unsigned char c = content[n];
    if (c < 0x20 || c == '<' || c == '&') break;
    out[n] = static_cast<char>(c);
  }
  return n;
}

}  // namespace

HtmlReader::~HtmlReader() = default;

HRESULT HtmlReader::OpenDocument(const char* path, uint32_t /*sizeHigh*/, uint32_t sizeLow) {
  // Nothing of the previous page is handed out, whatever happens below.
  content_ = "";
  contentLength_ = 0;
  position_ = 0;
  inTag_ = false;
  inComment_ = false;
  heldCount_ = 0;
  if (!text_.Load(path, sizeLow, sizeLow, true)) return E_ENGINE_READ;
  content_ = text_.Text();
  // The text of sizeLow bytes is at most that long in a single-byte code page.
  contentLength_ = static_cast<uint32_t>(text_.Length() < UINT32_MAX ? text_.Length() : UINT32_MAX);
  return S_OK;
}

HRESULT HtmlReader::CloseDocument() { return S_OK; }

int HtmlReader::ReadText(char* buffer, int maxChars) {
  if (maxChars <= 0) return 0;
  const uint32_t wanted = static_cast<uint32_t>(maxChars);
  const char* content = content_;
  uint32_t placed = 0;
  for (; placed < wanted && heldCount_ > 0; --heldCount_) {
    buffer[placed++] = held_[0];
    memmove(held_, held_ + 1, sizeof(held_) - 1);
  }
  while (placed < wanted && position_ < contentLength_) {
    if (inTag_) {
      // Inside a tag only its end matters: a '>' (after "--" for a comment).
      const void* close = memchr(content + position_, '>', contentLength_ - position_);
      if (close == nullptr) {
        position_ = contentLength_;
        break;
      }
      position_ = static_cast<uint32_t>(static_cast<const char*>(close) - content);
      if (!inComment_) {
        inTag_ = false;
      } else if (position_ >= 2 && content[position_ - 1] == '-' && content[position_ - 2] == '-') {
        inTag_ = false;
        inComment_ = false;
      }
      ++position_;
      continue;
    }
    const uint32_t copied =
        CopyOrdinaryBytes(reinterpret_cast<const unsigned char*>(content) + position_,
                          std::min(wanted - placed, contentLength_ - position_), buffer + placed);
    placed += copied;
    position_ += copied;
    if (placed == wanted || position_ == contentLength_) break;
    const unsigned char c = static_cast<unsigned char>(content[position_]);
    if (c == '<') {
      inTag_ = true;
      inComment_ = contentLength_ - position_ > 3 && memcmp(content + position_ + 1, "!--", 3) == 0;
      buffer[placed++] = ' ';
    } else if (c < 0x20) {
      buffer[placed++] = ' ';
    } else {
      char spelt[kMaxAnsiBytesPerUnit];
      const size_t n = ReadReference(content, contentLength_, &position_, spelt);
      // What does not fit goes first with the next request.
      const uint32_t fits = std::min(static_cast<uint32_t>(n), wanted - placed);
      memcpy(buffer + placed, spelt, fits);
      placed += fits;
      heldCount_ = static_cast<uint32_t>(n) - fits;
      memcpy(held_, spelt + fits, heldCount_);
    }
    ++position_;
  }
  return static_cast<int>(placed);
}

}  // namespace quorbix
