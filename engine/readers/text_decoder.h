// Decides what encoding a document's bytes are in and converts them into the ANSI code
// page, the text that the word scanner reads. A byte-order mark names the encoding; an
// HTML page may declare its charset; otherwise bytes that are valid UTF-8 and hold at
// least one multi-byte sequence are UTF-8, and anything else is already ANSI.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorbix {

enum class TextEncoding : uint8_t { kAnsi, kUtf8, kUtf16LE, kUtf16BE };

class TextDecoder {
 public:
  // What a document's bytes are: their encoding and how many bytes of mark precede the text.
  struct Choice {
    TextEncoding encoding = TextEncoding::kAnsi;
    uint32_t markLength = 0;
  };

  TextDecoder() = default;
  // Frees the converted text.
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  // The encoding of a plain text file: its mark; else UTF-8 when the bytes are valid
  // UTF-8 with a multi-byte sequence; else ANSI.
  static Choice ForText(const char* bytes, size_t size);
  // The encoding of an HTML page: its mark; else the charset declared in its first bytes
  // (meta charset, http-equiv Content-Type, XML declaration) when it names UTF-8, UTF-16
  // or the ANSI code page; else as ForText.
  static Choice ForHtml(const char* bytes, size_t size);
  // Whether bytes read in text mode may be UTF-16 (a UTF-16 mark, or for a page its first
  // characters in UTF-16 without one) and must be read again as they are on disk, since
  // text mode takes some bytes of UTF-16 characters for line ends and the end of the text.
  static bool MayBeUtf16(const char* bytes, size_t size, bool html);
  // True when bytes hold valid UTF-8 and at least one multi-byte sequence. Overlong forms, surrogates, code
  // points above U+10FFFF and a sequence cut off by the end are not valid.
  static bool IsMultiByteUtf8(const char* bytes, size_t size);

  // Converts size bytes in choice's encoding (its mark included) into the ANSI code page
  // and points *text and *length at the result, which stays valid until the next Decode
  // or the decoder's end (for ANSI bytes without a mark it is bytes itself). A sequence
  // that is not valid in the encoding gives '?', as a character with no form in the code
  // page does. In markup, no character beyond ASCII becomes a byte that tags, comments
  // or references are made of ('<', '>', '&', ';', '-', '!') or a control byte: it
  // becomes a space instead, which ends a word alike. False when no memory could be had.
  bool Decode(const char* bytes, size_t size, Choice choice, bool markup, const char** text,
              size_t* length);

 private:
  // Makes room for extra more bytes of output; false when memory ran out.
  bool Reserve(size_t extra);
  // Converts the units gathered so far and appends them.
  bool Flush(bool markup);
  bool AppendUnit(uint16_t unit, bool markup);

  char* out_ = nullptr;  // owned
  size_t capacity_ = 0;
  size_t length_ = 0;
  static constexpr size_t kPending = 256;
  uint16_t pending_[kPending];  // units beyond ASCII waiting for conversion
  size_t pendingCount_ = 0;
};

}  // namespace quorbix
