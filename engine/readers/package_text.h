// The text taken from one office document: gathered as UTF-8 from its XML parts, up to
// a limit, with word boundaries where the format separates words, then converted into
// the ANSI code page as a typed query word is (TextDecoder).
#pragma once

#include <cstddef>
#include <string>

#include "engine/readers/text_decoder.h"

namespace quorbix {

class PackageText {
 public:
  // limit: the most bytes of UTF-8 text kept.
  explicit PackageText(size_t limit) : limit_(limit) {}
  PackageText(const PackageText&) = delete;
  PackageText& operator=(const PackageText&) = delete;

  // Appends length bytes of UTF-8 text, as far as the limit lets whole characters in.
  void Append(const char* utf8, size_t length);
  // Ends the word that the text ends with (nothing when it ends with a boundary already).
  void Separate();
  // Whether the limit has been reached: more text would be dropped.
  bool Full() const { return full_; }
  // Forgets the text.
  void Clear();

  // Converts the text into the ANSI code page; false when no memory could be had.
  bool Convert();
  // The converted text, valid until the next Clear, Convert or the object's end.
  const char* Text() const { return text_; }
  size_t Length() const { return length_; }
  // The text as gathered (UTF-8).
  const std::string& Utf8() const { return utf8_; }

 private:
  size_t limit_;
  std::string utf8_;
  bool full_ = false;
  TextDecoder decoder_;
  const char* text_ = "";
  size_t length_ = 0;
};

}  // namespace quorbix
