// The text of one document in the ANSI code page, for the text and HTML readers: the
// file is read whole and converted from the encoding it is in (see TextDecoder).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/env.h"
#include "engine/readers/file_bytes.h"
#include "engine/readers/text_decoder.h"

namespace quorbix {

class DocumentText {
 public:
  // Reads files through env (borrowed).
  explicit DocumentText(Env* env) : bytes_(env) {}
  ~DocumentText();
  DocumentText(const DocumentText&) = delete;
  DocumentText& operator=(const DocumentText&) = delete;

  // Reads the file at path (ANSI) in text mode, at most limit bytes of it, and once more
  // as it is on disk when it may be UTF-16, then converts it; sizeHint is the size the
  // directory scan found. False when the file cannot be opened or no memory can be had
  // for up to limit bytes of it; a read error, or memory running out beyond sizeHint
  // bytes, ends the text early. Text() is empty after a failure.
  bool Load(const char* path, uint32_t sizeHint, size_t limit, bool html);
  // The converted text, valid until the next Load or the object's end.
  const char* Text() const { return text_; }
  size_t Length() const { return length_; }

 private:
  FileBytes bytes_;  // the file as read
  TextDecoder decoder_;
  const char* text_ = "";
  size_t length_ = 0;
};

}  // namespace quorbix
