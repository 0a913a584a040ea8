#include "engine/readers/text_decoder.h"

#include <cstdlib>
#include <cstring>

#include "engine/platform/ansi_code_page.h"

namespace quorbix {

namespace {

// How far into a page a charset declaration counts, as browsers look for one.
constexpr size_t kDeclarationReach = 1024;
constexpr uint16_t kReplacement = 0xFFFD;

bool IsAscii8(const unsigned char* p) {
  uint64_t word;
  memcpy(&word, p, sizeof(word));
  return (word & 0x8080808080808080ull) == 0;
}

// The shape of the UTF-8 sequence that lead begins: its length and the range its second
// byte must lie in (the others lie in 0x80-0xBF); false when lead begins none.
bool SequenceShape(unsigned char lead, size_t* length, unsigned char* low, unsigned char* high) {
  *low = 0x80;
  *high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    *length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    *length = 3;
    if (lead == 0xE0) *low = 0xA0;   // shorter forms are overlong
    if (lead == 0xED) *high = 0x9F;  // U+D800-U+DFFF are surrogates, not characters
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    *length = 4;
    if (lead == 0xF0) *low = 0x90;
    if (lead == 0xF4) *high = 0x8F;  // nothing above U+10FFFF
  } else {
    return false;
  }
  return true;
}

// How many bytes from p (end - p of them) begin a valid sequence, up to its whole length:
// the whole length when one is there.
size_t ValidPrefix(const unsigned char* p, const unsigned char* end, size_t* length) {
  unsigned char low;
  unsigned char high;
  if (!SequenceShape(p[0], length, &low, &high)) return 0;
  size_t n = 1;
  if (p + n < end && p[n] >= low && p[n] <= high) {
    ++n;
    while (n < *length && p + n < end && (p[n] & 0xC0) == 0x80) ++n;
  }
  return n;
}

// The length of the valid UTF-8 sequence at p (end - p bytes left), 0 when none starts
// there; *codePoint is its value.
size_t Utf8Sequence(const unsigned char* p, const unsigned char* end, uint32_t* codePoint) {
  size_t length = 0;
  if (ValidPrefix(p, end, &length) != length || length == 0) return 0;
  uint32_t value = p[0] & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) value = (value << 6) | (p[i] & 0x3F);
  *codePoint = value;
  return length;
}

// How many bytes at p give one replacement character together: the longest start of a
// sequence that could have been valid, at least one byte.
size_t InvalidUtf8Length(const unsigned char* p, const unsigned char* end) {
  size_t length = 0;
  const size_t n = ValidPrefix(p, end, &length);
  return n > 0 ? n : 1;
}

// The charset labels that browsers take for UTF-8, UTF-16 and Windows-1252 (which the
// HTML standard also reads ISO-8859-1 and US-ASCII as).
enum class Declared { kNone, kUtf8, kUtf16, kAnsi, kOther };

Declared Classify(const char* label, size_t length) {
  while (length > 0 && (*label == ' ' || *label == '\t' || *label == '\n' || *label == '\r' ||
                        *label == '\f')) {
    ++label;
    --length;
  }
  while (length > 0 && (label[length - 1] == ' ' || label[length - 1] == '\t' ||
                        label[length - 1] == '\n' || label[length - 1] == '\r' ||
                        label[length - 1] == '\f')) {
    --length;
  }
  if (length == 0 || length > 20) return Declared::kOther;
  char lower[21];
  for (size_t i = 0; i < length; ++i) {
    const char c = label[i];
    lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  lower[length] = '\0';
  static const char* const kUtf8[] = {"utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8",
                                      "unicode20utf8", "x-unicode20utf8"};
  static const char* const kUtf16[] = {"utf-16",      "utf-16le",        "utf-16be",
                                       "unicode",     "unicodefeff",     "unicodefffe",
                                       "ucs-2",       "iso-10646-ucs-2", "csunicode"};
  static const char* const kAnsi[] = {
      "windows-1252", "cp1252",          "x-cp1252", "iso-8859-1",     "iso8859-1",
      "iso88591",     "iso_8859-1",      "iso_8859-1:1987", "latin1",  "l1",
      "us-ascii",     "ascii",           "ansi_x3.4-1968",  "cp819",   "csisolatin1",
      "ibm819",       "iso-ir-100"};
  for (const char* name : kUtf8) {
    if (strcmp(lower, name) == 0) return Declared::kUtf8;
  }
  for (const char* name : kUtf16) {
    if (strcmp(lower, name) == 0) return Declared::kUtf16;
  }
  for (const char* name : kAnsi) {
    if (strcmp(lower, name) == 0) return Declared::kAnsi;
  }
  return Declared::kOther;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the size bytes at p begin with word, compared without case.
bool StartsWith(const char* p, size_t size, const char* word) {
  const size_t length = strlen(word);
  if (size < length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (Lower(p[i]) != word[i]) return false;
  }
  return true;
}

// Looks through the attributes of a tag from p (up to end) for name="value", name='value'
// or name=value; *next is where the tag ends. Calls take(name, nameLength, value,
// valueLength) for each attribute.
template <typename Take>
void ForEachAttribute(const char* p, const char* end, const char** next, Take take) {
  for (;;) {
    while (p < end && (IsSpace(*p) || *p == '/')) ++p;
    if (p >= end || *p == '>' || *p == '?') break;
    const char* name = p;
    while (p < end && !IsSpace(*p) && *p != '=' && *p != '>' && *p != '/') ++p;
    const size_t nameLength = static_cast<size_t>(p - name);
    while (p < end && IsSpace(*p)) ++p;
    const char* value = p;
    size_t valueLength = 0;
    if (p < end && *p == '=') {
      ++p;
      while (p < end && IsSpace(*p)) ++p;
      if (p < end && (*p == '"' || *p == '\'')) {
        const char quote = *p++;
        value = p;
        while (p < end && *p != quote) ++p;
        valueLength = static_cast<size_t>(p - value);
        if (p < end) ++p;
      } else {
        value = p;
        while (p < end && !IsSpace(*p) && *p != '>') ++p;
        valueLength = static_cast<size_t>(p - value);
      }
    }
    if (nameLength == 0) {
      ++p;
      continue;
    }
    take(name, nameLength, value, valueLength);
  }
  *next = p;
}

// The charset that content (a Content-Type value such as "text/html; charset=utf-8")
// names, or kNone.
Declared CharsetOfContent(const char* value, size_t length) {
  for (size_t i = 0; i + 7 <= length; ++i) {
    if (!StartsWith(value + i, length - i, "charset")) continue;
    size_t j = i + 7;
    while (j < length && IsSpace(value[j])) ++j;
    if (j >= length || value[j] != '=') continue;
    ++j;
    while (j < length && IsSpace(value[j])) ++j;
    if (j < length && (value[j] == '"' || value[j] == '\'')) ++j;
    size_t k = j;
    while (k < length && value[k] != ';' && value[k] != '"' && value[k] != '\'' &&
           !IsSpace(value[k])) {
      ++k;
    }
    return Classify(value + j, k - j);
  }
  return Declared::kNone;
}

// The charset that the first declaration among size characters of a page names: the XML
// declaration at its start, else the first meta element that gives one, comments passed
// over.
Declared FindDeclaration(const char* text, size_t size) {
  const char* p = text;
  const char* end = text + size;
  if (StartsWith(p, size, "<?xml") && size > 5 && IsSpace(p[5])) {
    Declared found = Declared::kNone;
    const char* next;
    ForEachAttribute(p + 5, end, &next, [&](const char* name, size_t nameLength,
                                            const char* value, size_t valueLength) {
      if (found == Declared::kNone && nameLength == 8 && StartsWith(name, 8, "encoding")) {
        found = Classify(value, valueLength);
      }
    });
    if (found != Declared::kNone) return found;
  }
  while (p < end) {
    const char* open = static_cast<const char*>(memchr(p, '<', static_cast<size_t>(end - p)));
    if (open == nullptr) break;
    p = open + 1;
    const size_t left = static_cast<size_t>(end - p);
    if (StartsWith(p, left, "!--")) {
      // A comment ends at the first "-->" (its opening dashes may be part of it).
      const char* q = p + 1;
      while (q + 2 <= end && !(q[0] == '-' && q[1] == '-' && q + 2 < end && q[2] == '>')) ++q;
      p = q + 3 < end ? q + 3 : end;
      continue;
    }
    if (StartsWith(p, left, "meta") && left > 4 && (IsSpace(p[4]) || p[4] == '/')) {
      Declared charset = Declared::kNone;
      Declared content = Declared::kNone;
      bool pragma = false;
      ForEachAttribute(p + 4, end, &p, [&](const char* name, size_t nameLength,
                                           const char* value, size_t valueLength) {
        if (nameLength == 7 && StartsWith(name, 7, "charset")) {
          if (charset == Declared::kNone) charset = Classify(value, valueLength);
        } else if (nameLength == 10 && StartsWith(name, 10, "http-equiv")) {
          pragma = pragma || (valueLength == 12 && StartsWith(value, 12, "content-type"));
        } else if (nameLength == 7 && StartsWith(name, 7, "content")) {
          if (content == Declared::kNone) content = CharsetOfContent(value, valueLength);
        }
      });
      if (charset != Declared::kNone) return charset;
      if (pragma && content != Declared::kNone) return content;
      continue;
    }
    // Any other tag, end tag or processing instruction: on to its end.
    const char* close = static_cast<const char*>(memchr(p, '>', left));
    p = close != nullptr ? close + 1 : end;
  }
  return Declared::kNone;
}

// The first characters of a page in UTF-16 of either order without a mark, as "<" and a
// zero byte show them: 1 little-endian, 2 big-endian, 0 neither.
int Utf16Shape(const char* bytes, size_t size) {
  if (size < 4) return 0;
  if (bytes[0] == '<' && bytes[1] == '\0' && bytes[2] != '\0' && bytes[3] == '\0') return 1;
  if (bytes[0] == '\0' && bytes[1] == '<' && bytes[2] == '\0' && bytes[3] != '\0') return 2;
  return 0;
}

TextDecoder::Choice MarkChoice(const char* bytes, size_t size, bool* found) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
  *found = true;
  if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return {TextEncoding::kUtf8, 3};
  if (size >= 2 && b[0] == 0xFF && b[1] == 0xFE) return {TextEncoding::kUtf16LE, 2};
  if (size >= 2 && b[0] == 0xFE && b[1] == 0xFF) return {TextEncoding::kUtf16BE, 2};
  *found = false;
  return {};
}

}  // namespace

TextDecoder::~TextDecoder() { free(out_); }

bool TextDecoder::IsMultiByteUtf8(const char* bytes, size_t size) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned char* end = p + size;
  bool multiByte = false;
  while (p < end) {
    if (end - p >= 8 && IsAscii8(p)) {
      p += 8;
      continue;
    }
    if (*p < 0x80) {
      ++p;
      continue;
    }
    uint32_t codePoint;
    const size_t length = Utf8Sequence(p, end, &codePoint);
    if (length == 0) return false;
    multiByte = true;
    p += length;
  }
  return multiByte;
}

TextDecoder::Choice TextDecoder::ForText(const char* bytes, size_t size) {
  bool marked;
  const Choice mark = MarkChoice(bytes, size, &marked);
  if (marked) return mark;
  Choice choice;
  if (IsMultiByteUtf8(bytes, size)) choice.encoding = TextEncoding::kUtf8;
  return choice;
}

TextDecoder::Choice TextDecoder::ForHtml(const char* bytes, size_t size) {
  bool marked;
  const Choice mark = MarkChoice(bytes, size, &marked);
  if (marked) return mark;
  const int shape = Utf16Shape(bytes, size);
  if (shape != 0) {
    // A declaration that can only be read as UTF-16 counts only when it says so.
    char narrow[kDeclarationReach];
    size_t n = 0;
    for (size_t i = 0; i + 1 < size && n < kDeclarationReach; i += 2) {
      const unsigned char low = static_cast<unsigned char>(bytes[shape == 1 ? i : i + 1]);
      const unsigned char high = static_cast<unsigned char>(bytes[shape == 1 ? i + 1 : i]);
      narrow[n++] = high == 0 && low < 0x80 ? static_cast<char>(low) : '?';
    }
    if (FindDeclaration(narrow, n) == Declared::kUtf16) {
      return {shape == 1 ? TextEncoding::kUtf16LE : TextEncoding::kUtf16BE, 0};
    }
  }
  switch (FindDeclaration(bytes, size < kDeclarationReach ? size : kDeclarationReach)) {
    // A page whose declaration reads in single bytes is not in UTF-16 whatever it says;
    // browsers read it as UTF-8.
    case Declared::kUtf8:
    case Declared::kUtf16:
      return {TextEncoding::kUtf8, 0};
    case Declared::kAnsi:
      return {TextEncoding::kAnsi, 0};
    default:
      return ForText(bytes, size);
  }
}

bool TextDecoder::MayBeUtf16(const char* bytes, size_t size, bool html) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
  if (size >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
    return true;
  }
  return html && Utf16Shape(bytes, size) != 0;
}

bool TextDecoder::Reserve(size_t extra) {
  if (capacity_ - length_ >= extra) return true;
  size_t wanted = capacity_ * 2 > length_ + extra ? capacity_ * 2 : length_ + extra;
  char* grown = static_cast<char*>(realloc(out_, wanted));
  if (grown == nullptr) return false;
  out_ = grown;
  capacity_ = wanted;
  return true;
}

bool TextDecoder::Flush(bool markup) {
  if (pendingCount_ == 0) return true;
  const size_t room = kMaxAnsiBytesPerUnit * pendingCount_;
  if (!Reserve(room)) return false;
  char* at = out_ + length_;
  const size_t written = UnicodeToAnsi(pending_, pendingCount_, at, room);
  if (markup) {
    for (size_t i = 0; i < written; ++i) {
      const unsigned char c = static_cast<unsigned char>(at[i]);
      if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == ';' || c == '-' || c == '!') {
        at[i] = ' ';
      }
    }
  }
  length_ += written;
  pendingCount_ = 0;
  return true;
}

bool TextDecoder::AppendUnit(uint16_t unit, bool markup) {
  if (unit < 0x80) {
    if ((pendingCount_ != 0 && !Flush(markup)) || (length_ == capacity_ && !Reserve(1))) {
      return false;
    }
    out_[length_++] = static_cast<char>(unit);
    return true;
  }
  if (pendingCount_ == kPending && !Flush(markup)) return false;
  pending_[pendingCount_++] = unit;
  return true;
}

bool TextDecoder::Decode(const char* bytes, size_t size, Choice choice, bool markup,
                         const char** text, size_t* length) {
  const size_t mark = choice.markLength < size ? choice.markLength : size;
  if (choice.encoding == TextEncoding::kAnsi) {
    *text = bytes + mark;
    *length = size - mark;
    return true;
  }
  length_ = 0;
  pendingCount_ = 0;
  if (!Reserve(size + 16)) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes) + mark;
  const unsigned char* end = reinterpret_cast<const unsigned char*>(bytes) + size;
  bool ok = true;
  if (choice.encoding == TextEncoding::kUtf8) {
    while (ok && p < end) {
      // Runs of ASCII go across as they are.
      const unsigned char* run = p;
      while (end - p >= 8 && IsAscii8(p)) p += 8;
      while (p < end && *p < 0x80) ++p;
      if (p > run) {
        ok = Flush(markup) && Reserve(static_cast<size_t>(p - run));
        if (!ok) break;
        memcpy(out_ + length_, run, static_cast<size_t>(p - run));
        length_ += static_cast<size_t>(p - run);
        continue;
      }
      uint32_t codePoint;
      size_t n = Utf8Sequence(p, end, &codePoint);
      if (n == 0) {
        n = InvalidUtf8Length(p, end);
        codePoint = kReplacement;
      }
      p += n;
      if (codePoint >= 0x10000) {
        codePoint -= 0x10000;
        ok = AppendUnit(static_cast<uint16_t>(0xD800 + (codePoint >> 10)), markup) &&
             AppendUnit(static_cast<uint16_t>(0xDC00 + (codePoint & 0x3FF)), markup);
      } else {
        ok = AppendUnit(static_cast<uint16_t>(codePoint), markup);
      }
    }
  } else {
    const bool little = choice.encoding == TextEncoding::kUtf16LE;
    // Units go across as they are, surrogates unpaired or not: the conversion gives a
    // character with no form what it gives a typed one. Runs of ASCII units go across
    // as bytes at once.
    const int low = little ? 0 : 1;
    const int high = 1 - low;
    while (ok && end - p >= 2) {
      if (p[high] == 0 && p[low] < 0x80) {
        ok = Flush(markup) && Reserve(static_cast<size_t>(end - p) / 2);
        if (!ok) break;
        char* to = out_ + length_;
        do {
          *to++ = static_cast<char>(p[low]);
          p += 2;
        } while (end - p >= 2 && p[high] == 0 && p[low] < 0x80);
        length_ = static_cast<size_t>(to - out_);
        continue;
      }
      const uint16_t unit = little ? static_cast<uint16_t>(p[0] | (p[1] << 8))
                                   : static_cast<uint16_t>((p[0] << 8) | p[1]);
      ok = AppendUnit(unit, markup);
      p += 2;
    }
    if (ok && p < end) ok = AppendUnit(kReplacement, markup);  // half a unit at the end
  }
  if (!ok || !Flush(markup)) return false;
  *text = out_;
  *length = length_;
  return true;
}

}  // namespace quorbix
