// Reader of PDF documents: the file is read whole (up to 64 MiB), its pages' text taken
// (up to 3 MiB) and converted into the ANSI code page like a typed query word, then
// handed out in the pieces asked for. A document that needs a password, or has no
// readable structure, cannot be opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/readers/document_reader.h"

namespace quorbix {

class Env;
enum class PdfOpenResult;

// Files larger than this are not read.
constexpr uint64_t kMaxPdfFileSize = 64u << 20;
// Text taken from one document, at most (in bytes of the ANSI code page).
constexpr size_t kMaxPdfTextBytes = 3u << 20;

class PdfReader : public DocumentReader {
 public:
  // env stays owned by the caller and must outlive the reader.
  explicit PdfReader(Env* env);
  ~PdfReader() override;

  // Reads path and takes its text; 1 when it cannot be opened, is too large, needs a
  // password or holds no PDF structure.
  int OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) override;
  // Forgets the document's text; 0.
  int CloseDocument() override;
  int ReadText(char* buffer, int maxChars) override;

  // Takes the text of a whole file held in memory into *text (ANSI); what Open found.
  static PdfOpenResult TextOf(std::string file, std::string* text);

 private:
  bool ReadFile(const char* path, uint64_t size, std::string* out);

  Env* env_;
  std::string text_;
  size_t position_ = 0;
};

}  // namespace quorbix
