#include "engine/readers/pdf_lexer.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace quorbix {

namespace {

// Each byte's value as a hexadecimal digit, or -1.
struct HexTable {
  int8_t value[256];
  constexpr HexTable() : value() {
    for (int c = 0; c < 256; ++c) {
      value[c] = c >= '0' && c <= '9'   ? static_cast<int8_t>(c - '0')
                 : c >= 'a' && c <= 'f' ? static_cast<int8_t>(c - 'a' + 10)
                 : c >= 'A' && c <= 'F' ? static_cast<int8_t>(c - 'A' + 10)
                                        : int8_t{-1};
    }
  }
};
constexpr HexTable kHex;

// The bytes that end a literal string's plain run: escapes, ends of line, brackets.
struct StringSpecials {
  bool of[256];
  constexpr StringSpecials() : of() {
    for (const char c : {'(', ')', '\\', '\r'}) of[static_cast<unsigned char>(c)] = true;
  }
};
constexpr StringSpecials kStringSpecial;

int HexValue(unsigned char c) { return kHex.value[c]; }

// The place of each digit after a decimal point, as dividing by ten digit after digit
// gives it, so that a number reads to the same double without a division a digit.
struct DecimalPlaces {
  static constexpr int kCount = 24;
  double of[kCount];
  constexpr DecimalPlaces() : of() {
    double place = 0.1;
    for (int k = 0; k < kCount; ++k) {
      of[k] = place;
      place /= 10;
    }
  }
};
constexpr DecimalPlaces kDecimalPlaces;

}  // namespace

void PdfLexer::SkipSpace() {
  while (position_ < size_) {
    const unsigned char c = static_cast<unsigned char>(data_[position_]);
    if (c == '%') {
      while (position_ < size_ && data_[position_] != '\n' && data_[position_] != '\r') {
        ++position_;
      }
    } else if (IsSpace(c)) {
      ++position_;
    } else {
      return;
    }
  }
}

void PdfLexer::SkipEndOfLine() {
  if (position_ < size_ && data_[position_] == '\r') ++position_;
  if (position_ < size_ && data_[position_] == '\n') ++position_;
}

PdfLexer::Token PdfLexer::Next() {
  SkipSpace();
  if (position_ >= size_) return Token::kEnd;
  const unsigned char c = static_cast<unsigned char>(data_[position_]);
  switch (c) {
    case '[':
      ++position_;
      return Token::kArrayOpen;
    case ']':
      ++position_;
      return Token::kArrayClose;
    case '(':
      ReadLiteralString();
      return Token::kString;
    case '/':
      ReadName();
      return Token::kName;
    case '<':
      if (position_ + 1 < size_ && data_[position_ + 1] == '<') {
        position_ += 2;
        return Token::kDictOpen;
      }
      ReadHexString();
      return Token::kString;
    case '>':
      if (position_ + 1 < size_ && data_[position_ + 1] == '>') {
        position_ += 2;
        return Token::kDictClose;
      }
      break;
    default:
      break;
  }
  if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
    ReadNumber();
    return Token::kNumber;
  }
  ReadKeyword();
  return Token::kKeyword;
}

void PdfLexer::ReadNumber() {
  double value = 0;
  double scale = 0;  // 0 before the decimal point, then the place of the next digit
  int places = 0;    // digits after the decimal point so far
  bool negative = false;
  bool digits = false;
  size_t i = position_;
  // Signs may repeat in damaged files ("--5"); the last decides, as readers take it.
  while (i < size_ && (data_[i] == '+' || data_[i] == '-')) negative = data_[i++] == '-';
  for (; i < size_; ++i) {
    const char c = data_[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        value += (c - '0') * scale;
        ++places;
        scale = places < DecimalPlaces::kCount ? kDecimalPlaces.of[places] : scale / 10;
      }
    } else if (c == '.' && scale == 0) {
      scale = 0.1;
      places = 0;
    } else {
      break;
    }
  }
  position_ = i > position_ ? i : position_ + 1;
  if (!std::isfinite(value)) value = 0;
  number_ = digits ? (negative ? -value : value) : 0;
  integer_ = scale == 0;
}

void PdfLexer::ReadLiteralString() {
  ++position_;  // (
  // Most strings hold no escape, end of line or bracket: their bytes are the span's.
  size_t plain = position_;
  while (plain < size_ && !kStringSpecial.of[static_cast<unsigned char>(data_[plain])]) ++plain;
  if (plain < size_ && data_[plain] == ')') {
    SetInPlace(position_, plain);
    position_ = plain + 1;
    return;
  }
  inPlace_ = nullptr;
  text_.assign(data_ + position_, plain - position_);
  position_ = plain;
  int depth = 1;
  while (position_ < size_) {
    char c = data_[position_++];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) return;
    } else if (c == '\r') {
      // An end of line in a string is a line feed, whatever bytes spell it.
      if (position_ < size_ && data_[position_] == '\n') ++position_;
      c = '\n';
    } else if (c == '\\' && position_ < size_) {
      c = data_[position_++];
      switch (c) {
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        case 'b': c = '\b'; break;
        case 'f': c = '\f'; break;
        case '\r':
          if (position_ < size_ && data_[position_] == '\n') ++position_;
          continue;
        case '\n':
          continue;
        default:
          if (c >= '0' && c <= '7') {
            int value = c - '0';
            for (int k = 0; k < 2 && position_ < size_ && data_[position_] >= '0' &&
                            data_[position_] <= '7';
                 ++k) {
              value = value * 8 + (data_[position_++] - '0');
            }
            c = static_cast<char>(value & 0xFF);
          }
          break;  // any other escaped character stands for itself
      }
    }
    text_.push_back(c);
  }
}

void PdfLexer::ReadHexString() {
  inPlace_ = nullptr;
  text_.clear();
  ++position_;  // <
  int high = -1;
  // Pairs of digits, the common case: counted first, then decoded straight into the
  // string at its size.
  size_t end = position_;
  while (end + 1 < size_ && HexValue(static_cast<unsigned char>(data_[end])) >= 0 &&
         HexValue(static_cast<unsigned char>(data_[end + 1])) >= 0) {
    end += 2;
  }
  text_.resize((end - position_) / 2);
  char* to = &text_[0];
  for (size_t at = position_, n = 0; at < end; at += 2, ++n) {
    to[n] = static_cast<char>(HexValue(static_cast<unsigned char>(data_[at])) * 16 +
                              HexValue(static_cast<unsigned char>(data_[at + 1])));
  }
  position_ = end;
  while (position_ < size_) {
    const unsigned char c = static_cast<unsigned char>(data_[position_++]);
    if (c == '>') break;
    const int value = HexValue(c);
    if (value < 0) continue;  // white space, or damage
    if (high < 0) {
      high = value;
    } else {
      text_.push_back(static_cast<char>(high * 16 + value));
      high = -1;
    }
  }
  if (high >= 0) text_.push_back(static_cast<char>(high * 16));
}

void PdfLexer::ReadName() {
  ++position_;  // /
  const size_t start = position_;
  while (position_ < size_ && !IsSpace(static_cast<unsigned char>(data_[position_])) &&
         !IsDelimiter(static_cast<unsigned char>(data_[position_])) && data_[position_] != '#') {
    ++position_;
  }
  if (position_ == size_ || data_[position_] != '#') {
    SetInPlace(start, position_);
    return;
  }
  // A name with #xx escapes is decoded from its first escape on.
  inPlace_ = nullptr;
  text_.assign(data_ + start, position_ - start);
  while (position_ < size_) {
    const unsigned char c = static_cast<unsigned char>(data_[position_]);
    if (IsSpace(c) || IsDelimiter(c)) break;
    ++position_;
    if (c == '#' && position_ + 1 < size_ && HexValue(data_[position_]) >= 0 &&
        HexValue(data_[position_ + 1]) >= 0) {
      text_.push_back(
          static_cast<char>(HexValue(data_[position_]) * 16 + HexValue(data_[position_ + 1])));
      position_ += 2;
    } else {
      text_.push_back(static_cast<char>(c));
    }
  }
}

void PdfLexer::ReadKeyword() {
  const size_t start = position_;
  while (position_ < size_) {
    const unsigned char c = static_cast<unsigned char>(data_[position_]);
    if (IsSpace(c) || IsDelimiter(c)) break;
    ++position_;
  }
  // A delimiter that starts nothing (a lone '>', a brace, ')') is a keyword of one byte.
  if (position_ == start) ++position_;
  SetInPlace(start, position_);
}

void PdfLexer::TakeTextInto(std::string* to) {
  if (inPlace_ != nullptr) {
    to->assign(inPlace_, inPlaceSize_);
    inPlace_ = nullptr;
    text_.clear();
  } else {
    *to = std::move(text_);
    text_.clear();
  }
}

bool PdfLexer::ReadObject(PdfObject* out, bool references) {
  size_t parts = 0;
  out->Reset();
  return ReadValue(Next(), out, references, 0, &parts);
}

bool PdfLexer::ReadObjectFrom(Token token, PdfObject* out, bool references) {
  size_t parts = 0;
  out->Reset();
  return ReadValue(token, out, references, 0, &parts);
}

bool PdfLexer::ReadReferenceTail(uint32_t* generation) {
  const size_t start = position_;
  if (Next() == Token::kNumber && integer_ && number_ >= 0 && number_ <= 65535) {
    *generation = static_cast<uint32_t>(number_);
    if (Next() == Token::kKeyword && View() == "R") return true;
  }
  position_ = start;
  return false;
}

bool PdfLexer::ReadValue(Token token, PdfObject* out, bool references, int depth,
                         size_t* parts) {
  if (++*parts > kMaxPdfObjectParts) return false;
  switch (token) {
    case Token::kEnd:
    case Token::kArrayClose:
    case Token::kDictClose:
      return false;
    case Token::kNumber: {
      const double value = number_;
      uint32_t generation = 0;
      if (references && integer_ && value >= 0 && value < 4294967296.0 &&
          ReadReferenceTail(&generation)) {
        out->kind = PdfObject::Kind::kReference;
        out->objectNumber = static_cast<uint32_t>(value);
        out->generation = generation;
        return true;
      }
      out->kind = PdfObject::Kind::kNumber;
      out->number = value;
      return true;
    }
    case Token::kString:
      out->kind = PdfObject::Kind::kString;
      TakeTextInto(&out->bytes);
      return true;
    case Token::kName:
      out->kind = PdfObject::Kind::kName;
      TakeTextInto(&out->bytes);
      return true;
    case Token::kKeyword:
      if (View() == "true" || View() == "false") {
        out->kind = PdfObject::Kind::kBool;
        out->number = View() == "true" ? 1 : 0;
        return true;
      }
      if (View() == "null") {
        out->kind = PdfObject::Kind::kNull;
        return true;
      }
      return false;
    case Token::kArrayOpen:
      return depth < kMaxPdfNesting && ReadArray(out, references, depth + 1, parts);
    case Token::kDictOpen:
      return depth < kMaxPdfNesting && ReadDictionary(out, references, depth + 1, parts);
  }
  return false;
}

bool PdfLexer::ReadArray(PdfObject* out, bool references, int depth, size_t* parts) {
  out->kind = PdfObject::Kind::kArray;
  for (;;) {
    const size_t before = position_;
    const Token token = Next();
    if (token == Token::kArrayClose) return true;
    // Read in place, so that an item is not made and then moved.
    out->items.emplace_back();
    if (!ReadValue(token, &out->items.back(), references, depth, parts)) {
      out->items.pop_back();
      // A keyword inside an array is damage: the array ends before it, as read, and the
      // keyword is left to whoever reads on (an operator, endobj, stream).
      if (token != Token::kKeyword || *parts > kMaxPdfObjectParts) return false;
      position_ = before;
      return true;
    }
  }
}

bool PdfLexer::ReadDictionary(PdfObject* out, bool references, int depth, size_t* parts) {
  out->kind = PdfObject::Kind::kDictionary;
  for (;;) {
    const size_t before = position_;
    Token token = Next();
    if (token == Token::kDictClose) return true;
    if (token == Token::kEnd) return false;
    if (token == Token::kKeyword) {
      // Damage: the dictionary ends before the keyword, keeping what it has.
      position_ = before;
      return true;
    }
    if (token != Token::kName) {
      // A value where a key belongs is passed over.
      PdfObject skipped;
      if (!ReadValue(token, &skipped, references, depth, parts)) return false;
      continue;
    }
    std::string key;
    TakeTextInto(&key);
    token = Next();
    if (token == Token::kDictClose) return true;  // a key without a value
    PdfObject value;
    if (!ReadValue(token, &value, references, depth, parts)) return false;
    out->Put(std::move(key), std::move(value));
  }
}

}  // namespace quorbix
