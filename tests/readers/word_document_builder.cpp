#include "tests/readers/word_document_builder.h"

#include "tests/readers/compound_file_builder.h"

namespace quorbix {
namespace testing {

namespace {

void Put16(std::string* s, size_t at, uint16_t v) {
  (*s)[at] = static_cast<char>(v & 0xFF);
  (*s)[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string* s, size_t at, uint32_t v) {
  Put16(s, at, static_cast<uint16_t>(v & 0xFFFF));
  Put16(s, at + 2, static_cast<uint16_t>(v >> 16));
}
void Append16(std::string* s, uint16_t v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>(v >> 8));
}
void Append32(std::string* s, uint32_t v) {
  Append16(s, static_cast<uint16_t>(v & 0xFFFF));
  Append16(s, static_cast<uint16_t>(v >> 16));
}

constexpr size_t kShorts = 14;
constexpr size_t kLongs = 22;
constexpr size_t kPairs = 93;
constexpr size_t kLongsAt = 32 + 2 + 2 * kShorts + 2;
constexpr size_t kPairsAt = kLongsAt + 4 * kLongs + 2;
constexpr size_t kTextAt = 0x400;

}  // namespace

WordStreams BuildWordStreams(const WordDocumentLayout& layout) {
  WordStreams streams;
  std::string& d = streams.document;
  d.assign(kTextAt, '\0');
  // FibBase, then csw, fibRgW, cslw, fibRgLw, cbRgFcLcb and fibRgFcLcb.
  Put16(&d, 0x00, 0xA5EC);
  Put16(&d, 0x02, layout.version);
  uint16_t flags = 0;
  if (layout.encrypted) flags |= 0x0100;
  if (layout.inTable1) flags |= 0x0200;
  Put16(&d, 0x0A, flags);
  Put16(&d, 32, kShorts);
  Put16(&d, kLongsAt - 2, kLongs);
  Put16(&d, kPairsAt - 2, kPairs);

  // The text, piece after piece, and the piece table over it.
  std::vector<uint32_t> cps = {0};
  std::vector<uint32_t> fcs;
  streams.textAt = kTextAt;
  for (const WordPiece& piece : layout.pieces) {
    if (piece.compressed) {
      fcs.push_back(static_cast<uint32_t>(d.size() * 2) | 0x40000000u);
      for (char16_t c : piece.text) d.push_back(static_cast<char>(c & 0xFF));
    } else {
      fcs.push_back(static_cast<uint32_t>(d.size()));
      for (char16_t c : piece.text) Append16(&d, c);
    }
    cps.push_back(cps.back() + static_cast<uint32_t>(piece.text.size()));
  }
  // Large enough to live in sectors of its own rather than in the mini stream.
  if (d.size() < 5000) d.resize(5000, '\0');

  bool anyLength = false;
  for (uint32_t length : layout.storyLengths) anyLength = anyLength || length != 0;
  for (size_t i = 0; i < 8; ++i) {
    const uint32_t length = anyLength ? layout.storyLengths[i] : (i == 0 ? cps.back() : 0);
    Put32(&d, kLongsAt + 4 * (3 + i), length);
  }

  std::string& t = streams.table;
  t.assign(64, '\0');  // other structures of the table stream come first
  streams.clxAt = t.size();
  if (layout.withPrc) {
    t.push_back(0x01);
    Append16(&t, 3);
    t.append("\x01\x02\x03", 3);
  }
  t.push_back(0x02);
  Append32(&t, static_cast<uint32_t>(4 * cps.size() + 8 * fcs.size()));
  for (uint32_t cp : cps) Append32(&t, cp);
  for (uint32_t fc : fcs) {
    Append16(&t, 0);
    Append32(&t, fc);
    Append16(&t, 0);
  }
  Put32(&d, kPairsAt + 8 * 33, static_cast<uint32_t>(streams.clxAt));
  Put32(&d, kPairsAt + 8 * 33 + 4, static_cast<uint32_t>(t.size() - streams.clxAt));
  return streams;
}

std::string BuildWordFile(const WordDocumentLayout& layout) {
  const WordStreams streams = BuildWordStreams(layout);
  return BuildCompoundFile({{"WordDocument", streams.document},
                            {layout.inTable1 ? "1Table" : "0Table", streams.table}})
      .bytes;
}

}  // namespace testing
}  // namespace quorbix
