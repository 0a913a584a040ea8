// A document reader turns one document into plain 8-bit text for the word
// scanner and keeps the last token the scanner found in it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/hresult.h"

namespace quorbix {

// Token kinds handed from the scanner through the reader to the index build.
constexpr int32_t kNumberToken = 400;
constexpr int32_t kWordToken = 402;

class DocumentReader {
 public:
  DocumentReader() = default;
  // Frees the token copy.
  virtual ~DocumentReader();

  DocumentReader(const DocumentReader&) = delete;
  DocumentReader& operator=(const DocumentReader&) = delete;

  // Prepares the document at path (ANSI) of the given size for reading: S_OK when its
  // text can be read, E_ENGINE_READ when it cannot (then CloseDocument is not called for it).
  virtual HRESULT OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) = 0;
  // Releases what OpenDocument acquired; S_OK.
  virtual HRESULT CloseDocument() = 0;
  // Places up to maxChars characters of plain text in buffer (no terminator), every byte
  // below 0x20 turned into a space; returns how many, 0 when the text is exhausted.
  virtual int ReadText(char* buffer, int maxChars) = 0;
  // Keeps a heap copy of the zero-terminated text and kind as the last token; returns 1.
  // When no memory can be had for the copy, lastToken is null.
  virtual int SetToken(int32_t kind, const char* text);

  char* lastToken = nullptr;  // owned; valid until the next SetToken or destruction
  int32_t lastTokenKind = 0;

 protected:
  // ReadText over text held whole: copies up to maxChars bytes of text[*position, length)
  // to buffer, every byte below 0x20 turned into a space, advances *position past them and
  // returns how many.
  static int HandOut(const char* text, size_t length, size_t* position, char* buffer,
                     int maxChars);

 private:
  size_t tokenCapacity_ = 0;  // bytes allocated for lastToken, reused from token to token
};

}  // namespace quorbix
