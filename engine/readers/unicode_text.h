// The Unicode text that a reader takes from one document, up to a cap, and its
// conversion into the ANSI code page: the one that a UTF-16 text file goes through, so
// that a word read from a document is spelled as the same word typed in a query.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/readers/text_decoder.h"

namespace quorbix {

class UnicodeText {
 public:
  // A text that takes at most maxUnits UTF-16 units.
  explicit UnicodeText(size_t maxUnits) : maxUnits_(maxUnits) {}
  // Frees the text.
  ~UnicodeText();
  UnicodeText(const UnicodeText&) = delete;
  UnicodeText& operator=(const UnicodeText&) = delete;

  // Empties the text, keeping its memory for the next document.
  void Clear();
  // Appends one unit; false when the text is full or memory ran out (the unit is dropped,
  // and so is every later one).
  bool Append(uint16_t unit) {
    if (count_ < capacity_) {
      units_[2 * count_] = static_cast<char>(unit & 0xFF);
      units_[2 * count_ + 1] = static_cast<char>(unit >> 8);
      ++count_;
      return true;
    }
    return Grow() && Append(unit);
  }
  // Appends count UTF-16LE units from bytes (2 * count of them), as far as the cap allows;
  // false when not all of them fit.
  bool AppendUtf16(const unsigned char* bytes, size_t count);
  // Appends count characters of U+0000-U+00FF, one byte each, as far as the cap allows;
  // false when not all of them fit.
  bool AppendLatin1(const unsigned char* bytes, size_t count);
  // Makes room for units more units at once, as far as the cap allows; a text that will be
  // long is then not copied as it grows. False when memory ran out (the text stays).
  bool Reserve(size_t units);
  // Appends a space, which ends the word before it.
  bool AppendSeparator() { return Append(' '); }
  // Whether no more units are taken: the cap is reached or memory ran out.
  bool Full() const { return full_; }
  size_t Length() const { return count_; }
  uint16_t At(size_t i) const {
    return static_cast<uint16_t>(static_cast<unsigned char>(units_[2 * i]) |
                                 static_cast<unsigned char>(units_[2 * i + 1]) << 8);
  }

  // Converts the text into the ANSI code page through decoder (a character with no form
  // there becomes what a typed one becomes) and points *text and *length at the result,
  // valid until the decoder's next use. False when no memory could be had.
  bool ToAnsi(TextDecoder* decoder, const char** text, size_t* length);

 private:
  // Makes room for more units; false, and the text full, at the cap or out of memory.
  bool Grow();

  char* units_ = nullptr;  // owned; UTF-16LE, as the decoder takes it
  size_t count_ = 0;
  size_t capacity_ = 0;
  size_t maxUnits_;
  bool full_ = false;
};

}  // namespace quorbix
