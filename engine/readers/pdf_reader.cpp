#include "engine/readers/pdf_reader.h"

#include <memory>
#include <new>
#include <utility>

#include "engine/platform/ansi_code_page.h"
#include "engine/platform/env.h"
#include "engine/readers/pdf_document.h"
#include "engine/readers/pdf_text.h"
#include "engine/readers/pdf_text_output.h"

namespace quorbix {

namespace {

// Converts UTF-16 text into the ANSI code page, at most limit bytes of it.
std::string ToAnsi(const std::u16string& text, size_t limit) {
  std::string out;
  char buffer[kMaxAnsiBytesPerUnit * 4096];
  for (size_t at = 0; at < text.size() && out.size() < limit;) {
    size_t count = text.size() - at < 4096 ? text.size() - at : 4096;
    // A surrogate pair stays together within one piece.
    if (at + count < text.size() && text[at + count - 1] >= 0xD800 &&
        text[at + count - 1] <= 0xDBFF && count > 1) {
      --count;
    }
    const size_t written =
        UnicodeToAnsi(reinterpret_cast<const uint16_t*>(text.data() + at), count, buffer,
                      sizeof(buffer));
    out.append(buffer, written);
    at += count;
  }
  if (out.size() > limit) out.resize(limit);
  return out;
}

}  // namespace

PdfReader::PdfReader(Env* env) : env_(env) {}

PdfReader::~PdfReader() = default;

bool PdfReader::ReadFile(const char* path, uint64_t size, std::string* out) {
  std::unique_ptr<File> file(env_->OpenFile(path, FileMode::kRead));
  if (!file) return false;
  out->resize(static_cast<size_t>(size));
  // Piece by piece, so that a file that shrank since the scan still gives what it has.
  constexpr size_t kPiece = 1 << 16;
  size_t got = 0;
  while (got < out->size()) {
    const size_t piece = out->size() - got < kPiece ? out->size() - got : kPiece;
    if (!file->Read(&(*out)[got], piece)) break;
    got += piece;
  }
  out->resize(got);
  file->Close();
  return true;
}

PdfOpenResult PdfReader::TextOf(std::string file, std::string* text) {
  PdfDocument document;
  const PdfOpenResult result = document.Open(std::move(file));
  text->clear();
  if (result != PdfOpenResult::kOpened) return result;
  PdfTextOutput output(kMaxPdfTextBytes);
  ExtractPdfText(&document, &output);
  *text = ToAnsi(output.Text(), kMaxPdfTextBytes);
  return result;
}

int PdfReader::OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) {
  text_.clear();
  position_ = 0;
  const uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
  if (size > kMaxPdfFileSize) return 1;
  try {
    std::string file;
    if (!ReadFile(path, size, &file)) return 1;
    return TextOf(std::move(file), &text_) == PdfOpenResult::kOpened ? 0 : 1;
  } catch (const std::bad_alloc&) {
    // One document too large for the memory left costs only itself.
    text_.clear();
    return 1;
  }
}

int PdfReader::CloseDocument() {
  std::string().swap(text_);
  position_ = 0;
  return 0;
}

int PdfReader::ReadText(char* buffer, int maxChars) {
  if (maxChars <= 0) return 0;
  const size_t left = text_.size() - position_;
  const size_t n = left < static_cast<size_t>(maxChars) ? left : static_cast<size_t>(maxChars);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text_[position_ + i]);
    buffer[i] = c < 0x20 ? ' ' : static_cast<char>(c);
  }
  position_ += n;
  return static_cast<int>(n);
}

}  // namespace quorbix
