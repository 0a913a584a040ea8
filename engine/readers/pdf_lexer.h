// The tokens and objects of PDF syntax read from a span of bytes: the file itself, an
// object stream, a content stream or a character map. Every object it makes is bounded
// in nesting and in the number of its parts, so that no input can exhaust the stack or
// the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/readers/pdf_object.h"

namespace quorbix {

// Arrays and dictionaries nested deeper than this end the object being read.
constexpr int kMaxPdfNesting = 64;
// The parts (values at every depth) one object may have.
constexpr size_t kMaxPdfObjectParts = 1 << 19;

// Each byte's class in PDF syntax, looked up once a byte rather than compared against
// each member of the class.
struct PdfByteClasses {
  static constexpr uint8_t kSpace = 1;
  static constexpr uint8_t kDelimiter = 2;
  uint8_t of[256];
  constexpr PdfByteClasses() : of() {
    for (const char c : {' ', '\n', '\r', '\t', '\f', '\0'}) of[static_cast<unsigned char>(c)] = kSpace;
    for (const char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) {
      of[static_cast<unsigned char>(c)] = kDelimiter;
    }
  }
};
inline constexpr PdfByteClasses kPdfByteClasses{};

class PdfLexer {
 public:
  enum class Token : uint8_t {
    kEnd,         // nothing more in the span
    kNumber,      // number_
    kString,      // text_: a literal or hexadecimal string's bytes
    kName,        // text_: the name without its slash, #xx escapes decoded
    kKeyword,     // text_: a bare word (obj, R, BT, Tj, true, ...) or a lone brace
    kArrayOpen,   // [
    kArrayClose,  // ]
    kDictOpen,    // <<
    kDictClose,   // >>
  };

  // The span stays owned by the caller and must outlive the lexer.
  PdfLexer(const char* data, size_t size, size_t position = 0)
      : data_(data), size_(size), position_(position < size ? position : size) {}

  // Reads the next token; kEnd at the end of the span.
  Token Next();
  // Reads one object: a value, or an array or dictionary with its parts. With references
  // on, "n g R" reads as a reference. False at the end of the span, on a token that starts
  // no value (a keyword other than true, false and null is left in Text() and the position
  // moves past it), and when the object is deeper or larger than the bounds.
  bool ReadObject(PdfObject* out, bool references = true);
  // The same, for an object whose first token Next has just read.
  bool ReadObjectFrom(Token token, PdfObject* out, bool references = true);

  // Passes over white space and comments.
  void SkipSpace();
  // Passes over one end of line (CR, LF or CR LF) if there is one at the position.
  void SkipEndOfLine();
  size_t Position() const { return position_; }
  void Seek(size_t position) { position_ = position < size_ ? position : size_; }
  const char* Data() const { return data_; }
  size_t Size() const { return size_; }

  const std::string& Text() const {
    if (inPlace_ != nullptr) {
      text_.assign(inPlace_, inPlaceSize_);
      inPlace_ = nullptr;
    }
    return text_;
  }
  // Text() without a copy: in the span itself when InPlace(), else until the next token.
  std::string_view View() const {
    return inPlace_ != nullptr ? std::string_view(inPlace_, inPlaceSize_) : std::string_view(text_);
  }
  // Whether the text of the token just read is bytes of the span, needing no decoding.
  bool InPlace() const { return inPlace_ != nullptr; }
  // Moves the decoded text of the string or name just read (not InPlace()) into *to,
  // taking its memory in exchange.
  void TakeText(std::string* to) { to->swap(text_); }
  double Number() const { return number_; }
  bool NumberIsInteger() const { return integer_; }

  static bool IsSpace(unsigned char c) { return (kPdfByteClasses.of[c] & PdfByteClasses::kSpace) != 0; }
  static bool IsDelimiter(unsigned char c) { return (kPdfByteClasses.of[c] & PdfByteClasses::kDelimiter) != 0; }

 private:
  bool ReadValue(Token token, PdfObject* out, bool references, int depth, size_t* parts);
  bool ReadArray(PdfObject* out, bool references, int depth, size_t* parts);
  bool ReadDictionary(PdfObject* out, bool references, int depth, size_t* parts);
  // After an integer: whether "g R" follows; the position moves past it only if so.
  bool ReadReferenceTail(uint32_t* generation);
  void ReadNumber();
  void ReadLiteralString();
  void ReadHexString();
  void ReadName();
  void ReadKeyword();
  // Moves the text of the string or name just read into *to, a copy when in place.
  void TakeTextInto(std::string* to);

  void SetInPlace(size_t start, size_t end) {
    inPlace_ = data_ + start;
    inPlaceSize_ = end - start;
  }

  const char* data_;
  size_t size_;
  size_t position_;
  // The text of the last keyword, name or string: most need no decoding and are only
  // copied out of the span when asked for as a string.
  mutable std::string text_;
  mutable const char* inPlace_ = nullptr;
  size_t inPlaceSize_ = 0;
  double number_ = 0;
  bool integer_ = false;
};

}  // namespace quorbix
