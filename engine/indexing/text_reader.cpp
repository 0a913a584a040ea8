#include "engine/indexing/text_reader.h"

#include "engine/platform/env.h"

namespace quorbix {

namespace {

// True when the first bytes announce UTF-16 (either order) or UTF-8: such files are
// not in the ANSI code page and are left out of the index.
bool StartsWithByteOrderMark(const unsigned char* head) {
  return (head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF) ||
         (head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF);
}

}  // namespace

TextReader::~TextReader() { CloseDocument(); }

int TextReader::OpenDocument(const char* path, uint32_t /*sizeHigh*/, uint32_t /*sizeLow*/) {
  CloseDocument();  // a reader left open by its caller must not leak its stream
  stream_ = Env::Default()->OpenStream(path, "r");
  if (stream_ == nullptr) return 1;
  unsigned char head[3] = {0, 0, 0};
  if (fread(head, 1, sizeof(head), stream_) < sizeof(head) && ferror(stream_)) {
    CloseDocument();
    return 1;
  }
  // Seeking back also clears the end-of-file flag that a file shorter than three bytes set.
  if (StartsWithByteOrderMark(head) || fseek(stream_, 0, SEEK_SET) != 0) {
    CloseDocument();
    return 1;
  }
  return 0;
}

int TextReader::CloseDocument() {
  if (stream_ == nullptr) return 0;
  int result = fclose(stream_);
  stream_ = nullptr;
  return result;
}

int TextReader::ReadText(char* buffer, int maxChars) {
  if (stream_ == nullptr || maxChars <= 0 || ferror(stream_)) return 0;
  size_t got = fread(buffer, 1, static_cast<size_t>(maxChars), stream_);
  for (size_t i = 0; i < got; ++i) {
    if (static_cast<unsigned char>(buffer[i]) < 0x20) buffer[i] = ' ';
  }
  return static_cast<int>(got);
}

}  // namespace quorbix
