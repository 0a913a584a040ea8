#include "engine/readers/rtf_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/platform/code_page_text.h"

namespace quorbix {

namespace {

enum class Action : uint8_t {
  kSkip,          // a destination that is not text: the rest of its group is left out
  kTextPart,      // a destination of text apart from the one around it (a footnote, a header)
  kKeep,          // a destination that holds text further down (a shape's instructions)
  kSeparator,     // a mark that ends a word
  kUnit,          // one character, given as value
  kFontTable,     // the font table: not text, but it says each font's code page
  kFont,          // \fN: a font's number, in the font table or in the text
  kCharset,       // \fcharsetN: the character set of the font being described
  kFontCodePage,  // \cpgN: the code page of the font being described
  kCodePage,      // \ansicpgN: the document's code page
  kFixedCodePage, // \ansi, \mac, \pc, \pca: the document's code page, given as value
  kUnicodeSkip,   // \ucN: how many fallback characters follow a \uN
  kUnicode,       // \uN: one UTF-16 unit
  kBinary,        // \binN: N bytes of binary data
};

struct ControlWord {
  const char* name;
  Action action;
  uint16_t value;
};

// Sorted by name (strcmp), searched by halves.
constexpr ControlWord kControlWords[] = {
    {"aftnsep", Action::kSkip, 0},
    {"aftnsepc", Action::kSkip, 0},
    {"annotation", Action::kTextPart, 0},
    {"ansi", Action::kFixedCodePage, 1252},
    {"ansicpg", Action::kCodePage, 0},
    {"atnauthor", Action::kSkip, 0},
    {"atndate", Action::kSkip, 0},
    {"atnid", Action::kSkip, 0},
    {"bin", Action::kBinary, 0},
    {"bkmkend", Action::kSkip, 0},
    {"bkmkstart", Action::kSkip, 0},
    {"bullet", Action::kUnit, 0x2022},
    {"cell", Action::kSeparator, 0},
    {"colortbl", Action::kSkip, 0},
    {"column", Action::kSeparator, 0},
    {"cpg", Action::kFontCodePage, 0},
    {"datafield", Action::kSkip, 0},
    {"datastore", Action::kSkip, 0},
    {"emdash", Action::kUnit, 0x2014},
    {"emspace", Action::kSeparator, 0},
    {"endash", Action::kUnit, 0x2013},
    {"enspace", Action::kSeparator, 0},
    {"f", Action::kFont, 0},
    {"fcharset", Action::kCharset, 0},
    {"filetbl", Action::kSkip, 0},
    {"fldinst", Action::kSkip, 0},
    {"fonttbl", Action::kFontTable, 0},
    {"footer", Action::kTextPart, 0},
    {"footerf", Action::kTextPart, 0},
    {"footerl", Action::kTextPart, 0},
    {"footerr", Action::kTextPart, 0},
    {"footnote", Action::kTextPart, 0},
    {"ftnsep", Action::kSkip, 0},
    {"ftnsepc", Action::kSkip, 0},
    {"generator", Action::kSkip, 0},
    {"header", Action::kTextPart, 0},
    {"headerf", Action::kTextPart, 0},
    {"headerl", Action::kTextPart, 0},
    {"headerr", Action::kTextPart, 0},
    {"info", Action::kSkip, 0},
    {"ldblquote", Action::kUnit, 0x201C},
    {"line", Action::kSeparator, 0},
    {"listoverridetable", Action::kSkip, 0},
    {"listtable", Action::kSkip, 0},
    {"listtext", Action::kSkip, 0},
    {"lquote", Action::kUnit, 0x2018},
    {"mac", Action::kFixedCodePage, 10000},
    {"nestcell", Action::kSeparator, 0},
    {"nestrow", Action::kSeparator, 0},
    {"nonshppict", Action::kSkip, 0},
    {"objdata", Action::kSkip, 0},
    {"page", Action::kSeparator, 0},
    {"par", Action::kSeparator, 0},
    {"pc", Action::kFixedCodePage, 437},
    {"pca", Action::kFixedCodePage, 850},
    {"pgdsctbl", Action::kSkip, 0},
    {"pict", Action::kSkip, 0},
    {"pn", Action::kSkip, 0},
    {"pntext", Action::kSkip, 0},
    {"pntxta", Action::kSkip, 0},
    {"pntxtb", Action::kSkip, 0},
    {"qmspace", Action::kSeparator, 0},
    {"rdblquote", Action::kUnit, 0x201D},
    {"revtbl", Action::kSkip, 0},
    {"row", Action::kSeparator, 0},
    {"rquote", Action::kUnit, 0x2019},
    {"rsidtbl", Action::kSkip, 0},
    {"sect", Action::kSeparator, 0},
    {"shpinst", Action::kKeep, 0},
    {"shppict", Action::kKeep, 0},
    {"shprslt", Action::kSkip, 0},  // what a reader that knows no shapes reads in their place
    {"shptxt", Action::kTextPart, 0},
    {"softcol", Action::kSeparator, 0},
    {"softline", Action::kSeparator, 0},
    {"softpage", Action::kSeparator, 0},
    {"sp", Action::kSkip, 0},  // a shape's property: names and values, no text
    {"stylesheet", Action::kSkip, 0},
    {"tab", Action::kSeparator, 0},
    {"tc", Action::kSkip, 0},
    {"template", Action::kSkip, 0},
    {"themedata", Action::kSkip, 0},
    {"txe", Action::kSkip, 0},
    {"u", Action::kUnicode, 0},
    {"uc", Action::kUnicodeSkip, 0},
    {"xe", Action::kSkip, 0},
    {"xmlnstbl", Action::kSkip, 0},
};

constexpr int CompareNames(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

constexpr bool SortedByName() {
  for (size_t i = 1; i < sizeof(kControlWords) / sizeof(kControlWords[0]); ++i) {
    if (CompareNames(kControlWords[i - 1].name, kControlWords[i].name) >= 0) return false;
  }
  return true;
}
static_assert(SortedByName(), "the control words are searched by halves");

const ControlWord* FindControlWord(const char* name) {
  const ControlWord* end = kControlWords + sizeof(kControlWords) / sizeof(kControlWords[0]);
  const ControlWord* found =
      std::lower_bound(kControlWords, end, name, [](const ControlWord& word, const char* n) {
        return strcmp(word.name, n) < 0;
      });
  return found != end && strcmp(found->name, name) == 0 ? found : nullptr;
}

// The code page of a font's character set (\fcharsetN); 0 for the document's own.
uint32_t CharsetCodePage(int32_t charset) {
  switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0;  // ANSI, the default and the symbol set: the document's
  }
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class RtfParser {
 public:
  RtfParser(const char* bytes, size_t size, UnicodeText* text)
      : p_(bytes), end_(bytes + size), text_(text) {}

  void Run();

 private:
  struct Group {
    bool skip = false;       // not text
    bool fontTable = false;  // inside the font table
    bool textPart = false;   // a text of its own, kept apart from the text around it
    uint8_t fallback = 1;    // \ucN
    uint32_t codePage = 0;   // the current font's, 0 for the document's
  };
  struct Font {
    int32_t number;
    uint32_t codePage;
  };
  static constexpr size_t kMaxFonts = 4096;
  static constexpr int kMaxFallback = 16;

  bool Skipping() const { return overflow_ > 0 || group_[depth_].skip; }
  void OpenGroup();
  void CloseGroup();
  void ControlSymbol(char c);
  void ControlWordAt();
  void Apply(const ControlWord& word, bool hasParameter, int32_t parameter);
  void Byte(unsigned char byte);
  void Unit(uint16_t unit);
  void FlushBytes();
  uint32_t FontCodePage(int32_t number) const;
  // Drops one fallback character when one is due; true when it did.
  bool DropFallback() {
    if (fallbackDue_ == 0) return false;
    --fallbackDue_;
    return true;
  }

  const char* p_;
  const char* end_;
  UnicodeText* text_;
  Group group_[RtfText::kMaxDepth];
  int depth_ = 0;
  int overflow_ = 0;  // groups opened beyond kMaxDepth and not yet closed
  uint32_t documentCodePage_ = kWindows1252;
  std::vector<Font> fonts_;
  int fallbackDue_ = 0;
  bool starred_ = false;  // a \* waits for its control word
  char pending_[64];  // bytes of one code page waiting for conversion
  size_t pendingCount_ = 0;
  uint32_t pendingCodePage_ = 0;
};

void RtfParser::Run() {
  while (p_ < end_ && !text_->Full()) {
    const char c = *p_++;
    if (starred_ && !(c == '\\' && p_ < end_ && IsLetter(*p_))) {
      starred_ = false;
      group_[depth_].skip = true;
    }
    switch (c) {
      case '{':
        OpenGroup();
        break;
      case '}':
        CloseGroup();
        break;
      case '\\':
        if (p_ < end_ && IsLetter(*p_)) {
          ControlWordAt();
        } else if (p_ < end_) {
          ControlSymbol(*p_++);
        }
        break;
      case '\r':
      case '\n':
        break;  // line ends of the file, not of the text
      case '\t':
        if (!DropFallback() && !Skipping()) Unit(' ');
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) break;
        if (!DropFallback() && !Skipping()) Byte(static_cast<unsigned char>(c));
        break;
    }
  }
  FlushBytes();
}

void RtfParser::OpenGroup() {
  FlushBytes();
  fallbackDue_ = 0;  // a group ends the fallback characters early
  if (overflow_ > 0 || depth_ + 1 >= RtfText::kMaxDepth) {
    ++overflow_;
    return;
  }
  group_[depth_ + 1] = group_[depth_];
  ++depth_;
}

void RtfParser::CloseGroup() {
  FlushBytes();
  fallbackDue_ = 0;
  if (overflow_ > 0) {
    --overflow_;
  } else if (depth_ > 0) {
    const bool apart = group_[depth_].textPart && !group_[depth_].skip;
    --depth_;
    if (apart && !Skipping()) Unit(' ');
  }
}

void RtfParser::ControlSymbol(char c) {
  if (c == '\'') {
    // \'hh: one byte in the current code page.
    int high = p_ < end_ ? HexValue(*p_) : -1;
    int low = high >= 0 && end_ - p_ >= 2 ? HexValue(p_[1]) : -1;
    if (low < 0) return;
    p_ += 2;
    if (!DropFallback() && !Skipping()) Byte(static_cast<unsigned char>(high * 16 + low));
    return;
  }
  if (c == '*') {
    // A destination that a reader may not know: left out unless the control word after
    // it is one of the text destinations that writers mark so.
    starred_ = true;
    return;
  }
  if (DropFallback() || Skipping()) return;
  switch (c) {
    case '\\':
    case '{':
    case '}':
      Byte(static_cast<unsigned char>(c));
      break;
    case '~':
      Unit(0x00A0);
      break;
    case '_':
      Unit(0x2011);
      break;
    case '\r':
    case '\n':
      Unit(' ');  // the same as \par
      break;
    default:
      break;  // \- (an optional hyphen) keeps its word whole; the others are no text
  }
}

void RtfParser::ControlWordAt() {
  char name[33];
  size_t length = 0;
  while (p_ < end_ && IsLetter(*p_)) {
    if (length < sizeof(name) - 1) name[length++] = *p_;
    ++p_;
  }
  name[length] = '\0';
  const bool tooLong = length == sizeof(name) - 1;
  bool negative = false;
  if (p_ < end_ && *p_ == '-' && end_ - p_ >= 2 && IsDigit(p_[1])) {
    negative = true;
    ++p_;
  }
  bool hasParameter = false;
  int64_t value = 0;
  while (p_ < end_ && IsDigit(*p_)) {
    hasParameter = true;
    if (value < 0x7FFFFFFF) value = value * 10 + (*p_ - '0');
    ++p_;
  }
  if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  const int32_t parameter = static_cast<int32_t>(negative ? -value : value);
  if (p_ < end_ && *p_ == ' ') ++p_;  // the delimiter belongs to the control word
  const ControlWord* word = tooLong ? nullptr : FindControlWord(name);
  if (word != nullptr && word->action == Action::kBinary) {
    // The data is skipped whatever the group; a length past the end ends the document.
    const size_t left = static_cast<size_t>(end_ - p_);
    const size_t n = parameter > 0 ? static_cast<size_t>(parameter) : 0;
    p_ += n < left ? n : left;
    return;
  }
  if (starred_) {
    starred_ = false;
    const bool text = word != nullptr &&
                      (word->action == Action::kTextPart || word->action == Action::kKeep);
    if (!text) group_[depth_].skip = true;
  }
  if (DropFallback()) return;
  if (word != nullptr) Apply(*word, hasParameter, parameter);
}

void RtfParser::Apply(const ControlWord& word, bool hasParameter, int32_t parameter) {
  Group& group = group_[depth_];
  switch (word.action) {
    case Action::kSkip:
      group.skip = true;
      break;
    case Action::kTextPart:
      group.textPart = true;
      if (!Skipping()) Unit(' ');
      break;
    case Action::kSeparator:
      if (!Skipping()) Unit(' ');
      break;
    case Action::kKeep:
      break;
    case Action::kUnit:
      if (!Skipping()) Unit(word.value);
      break;
    case Action::kFontTable:
      group.skip = true;
      group.fontTable = true;
      break;
    case Action::kFont:
      if (!hasParameter) break;
      if (group.fontTable) {
        if (fonts_.size() < kMaxFonts) fonts_.push_back({parameter, 0});
      } else {
        FlushBytes();
        group.codePage = FontCodePage(parameter);
      }
      break;
    case Action::kCharset:
      if (group.fontTable && !fonts_.empty()) fonts_.back().codePage = CharsetCodePage(parameter);
      break;
    case Action::kFontCodePage:
      if (group.fontTable && !fonts_.empty() && parameter > 0 && parameter < 65536) {
        fonts_.back().codePage = static_cast<uint32_t>(parameter);
      }
      break;
    case Action::kCodePage:
      if (parameter > 0 && parameter < 65536) documentCodePage_ = static_cast<uint32_t>(parameter);
      break;
    case Action::kFixedCodePage:
      documentCodePage_ = word.value;
      break;
    case Action::kUnicodeSkip:
      if (hasParameter) {
        group.fallback = static_cast<uint8_t>(std::min(std::max(parameter, 0), kMaxFallback));
      }
      break;
    case Action::kUnicode:
      if (!hasParameter) break;
      // A signed 16-bit number: characters above U+7FFF come negative.
      if (!Skipping()) Unit(static_cast<uint16_t>(parameter < 0 ? parameter + 65536 : parameter));
      fallbackDue_ = group.fallback;
      break;
    case Action::kBinary:
      break;  // taken before
  }
}

uint32_t RtfParser::FontCodePage(int32_t number) const {
  for (const Font& font : fonts_) {
    if (font.number == number) return font.codePage;
  }
  return 0;
}

void RtfParser::Byte(unsigned char byte) {
  const uint32_t codePage =
      group_[depth_].codePage != 0 ? group_[depth_].codePage : documentCodePage_;
  if (pendingCount_ == 0 && byte < 0x80) {
    text_->Append(byte);
    return;
  }
  if (pendingCount_ == sizeof(pending_) || (pendingCount_ > 0 && codePage != pendingCodePage_)) {
    FlushBytes();
  }
  pendingCodePage_ = codePage;
  pending_[pendingCount_++] = static_cast<char>(byte);
}

void RtfParser::Unit(uint16_t unit) {
  FlushBytes();
  text_->Append(unit);
}

void RtfParser::FlushBytes() {
  if (pendingCount_ == 0) return;
  uint16_t units[sizeof(pending_)];
  const size_t n = CodePageToUnicode(pendingCodePage_, pending_, pendingCount_, units,
                                     sizeof(pending_));
  pendingCount_ = 0;
  for (size_t i = 0; i < n; ++i) text_->Append(units[i]);
}

}  // namespace

bool RtfText::Extract(const char* bytes, size_t size, UnicodeText* text) {
  static constexpr char kStart[] = "{\\rtf";
  if (size < sizeof(kStart) - 1 || memcmp(bytes, kStart, sizeof(kStart) - 1) != 0) return false;
  RtfParser parser(bytes, size, text);
  parser.Run();
  return true;
}

}  // namespace quorbix
