#include "engine/readers/word_binary_text.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace quorbix {

namespace {

// [MS-DOC] 2.5.2 FibBase.
constexpr uint16_t kWordIdent = 0xA5EC;
constexpr uint16_t kWord6Ident = 0xA5DC;
constexpr size_t kIdentAt = 0x00;
constexpr size_t kFibVersionAt = 0x02;
constexpr size_t kFlagsAt = 0x0A;
constexpr uint16_t kEncryptedFlag = 0x0100;
constexpr uint16_t kTable1Flag = 0x0200;
constexpr size_t kFibBaseSize = 32;
// Word 97 writes version 193; Word 6 and 95 wrote 101 to 105 in a layout of their own.
constexpr uint16_t kFirstWord97Version = 0x00C0;

// [MS-DOC] 2.5.5 FibRgLw97: the stories' lengths in characters, by index.
constexpr size_t kFirstStoryLength = 3;  // ccpText, then ccpFtn, ccpHdd, ccpMcr, ccpAtn,
constexpr size_t kStoryLengths = 8;      // ccpEdn, ccpTxbx, ccpHdrTxbx
// [MS-DOC] 2.5.6 FibRgFcLcb97: fcClx and lcbClx are its 34th pair.
constexpr size_t kClxPair = 33;

// [MS-DOC] 2.9.38 Clx, 2.9.177 PlcPcd, 2.9.178 Pcd.
constexpr uint8_t kPrcMark = 0x01;
constexpr uint8_t kPcdtMark = 0x02;
constexpr size_t kPcdSize = 8;
constexpr uint32_t kCompressedFlag = 0x40000000;
constexpr uint32_t kFcMask = 0x3FFFFFFF;

// [MS-DOC] 2.9.73 FcCompressed: the bytes of 8-bit text that stand for other characters.
constexpr uint16_t kCompressedHigh[32] = {
    0x80,   0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x8E,   0x8F,
    0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x9E,   0x0178,
};

// [MS-DOC] 2.8.25 PlcFld and 2.16: the characters that mark a field's parts.
constexpr uint16_t kFieldBegin = 0x13;
constexpr uint16_t kFieldSeparator = 0x14;
constexpr uint16_t kFieldEnd = 0x15;
// Marks within the text that are no characters of a word.
constexpr uint16_t kOptionalHyphen = 0x1F;
constexpr uint16_t kNonBreakingHyphen = 0x1E;

uint16_t Read16(const std::vector<char>& s, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) |
                               static_cast<unsigned char>(s[at + 1]) << 8);
}
uint32_t Read32(const std::vector<char>& s, size_t at) {
  return static_cast<uint32_t>(Read16(s, at)) | static_cast<uint32_t>(Read16(s, at + 2)) << 16;
}

// The document's characters, one by one, with fields' instructions left out.
class StoryText {
 public:
  explicit StoryText(UnicodeText* text) : text_(text) {}

  // Appends c unless it is a mark or inside a field's instruction.
  void Take(uint16_t c) {
    if (c >= 0x20 && depth_ == 0) {
      text_->Append(c);
      return;
    }
    TakeMark(c);
  }

  // Takes count 8-bit characters: runs of plain ones at once.
  void Take8(const unsigned char* at, size_t count) {
    size_t k = 0;
    while (k < count && !text_->Full()) {
      size_t run = k;
      if (depth_ == 0) {
        while (run < count && at[run] >= 0x20 && (at[run] < 0x80 || at[run] >= 0xA0)) ++run;
      }
      if (run > k) {
        text_->AppendLatin1(at + k, run - k);
        k = run;
        continue;
      }
      const unsigned char byte = at[k++];
      Take(byte >= 0x80 && byte < 0xA0 ? kCompressedHigh[byte - 0x80] : byte);
    }
  }
  // Takes count 16-bit characters: runs of plain ones at once.
  void Take16(const unsigned char* at, size_t count) {
    size_t k = 0;
    while (k < count && !text_->Full()) {
      size_t run = k;
      if (depth_ == 0) {
        while (run < count && (at[2 * run + 1] != 0 || at[2 * run] >= 0x20)) ++run;
      }
      if (run > k) {
        text_->AppendUtf16(at + 2 * k, run - k);
        k = run;
        continue;
      }
      Take(static_cast<uint16_t>(at[2 * k] | at[2 * k + 1] << 8));
      ++k;
    }
  }

  bool Full() const { return text_->Full(); }

 private:
  void TakeMark(uint16_t c) {
    switch (c) {
      case kFieldBegin:
        // Each open field says whether it is still in its instruction.
        if (depth_ < WordBinaryText::kMaxFieldDepth) inInstruction_[depth_] = true;
        ++depth_;
        return;
      case kFieldSeparator:
        if (depth_ > 0 && depth_ <= WordBinaryText::kMaxFieldDepth) {
          inInstruction_[depth_ - 1] = false;
        }
        return;
      case kFieldEnd:
        if (depth_ > 0) --depth_;
        return;
      default:
        break;
    }
    if (InInstruction()) return;
    if (c == kOptionalHyphen) return;  // the word stays whole
    if (c == kNonBreakingHyphen) c = 0x2011;
    // Paragraph, cell, line and page marks, tabs and the other marks below 0x20 all end a
    // word: the reader hands them out as spaces.
    text_->Append(c);
  }

  bool InInstruction() const {
    if (depth_ > WordBinaryText::kMaxFieldDepth) return true;
    for (int i = 0; i < depth_; ++i) {
      if (inInstruction_[i]) return true;
    }
    return false;
  }

  UnicodeText* text_;
  int depth_ = 0;
  bool inInstruction_[WordBinaryText::kMaxFieldDepth] = {};
};

// The characters [0, total) of the piece table in clx, taken from the document stream.
bool TakePieces(const std::vector<char>& document, const std::vector<char>& table,
                uint32_t clxAt, uint32_t clxSize, uint64_t total, StoryText* story) {
  if (clxAt > table.size() || clxSize > table.size() - clxAt) return false;
  size_t at = clxAt;
  const size_t end = clxAt + size_t{clxSize};
  // Property modifiers (Prc) come first, then the piece table itself (Pcdt).
  while (at < end && static_cast<uint8_t>(table[at]) == kPrcMark) {
    if (end - at < 3) return false;
    const int16_t length = static_cast<int16_t>(Read16(table, at + 1));
    if (length < 0 || static_cast<size_t>(length) > end - at - 3) return false;
    at += 3 + static_cast<size_t>(length);
  }
  if (end - at < 5 || static_cast<uint8_t>(table[at]) != kPcdtMark) return false;
  const uint32_t plcSize = Read32(table, at + 1);
  at += 5;
  if (plcSize > end - at || plcSize < 4 + 4 + kPcdSize) return false;
  const size_t pieces = (plcSize - 4) / (4 + kPcdSize);
  const size_t pcdAt = at + 4 * (pieces + 1);
  for (size_t i = 0; i < pieces && !story->Full(); ++i) {
    uint64_t first = Read32(table, at + 4 * i);
    uint64_t last = Read32(table, at + 4 * (i + 1));
    if (first >= total) break;
    if (last > total) last = total;
    if (last <= first) continue;  // an empty or disordered piece holds nothing
    const uint32_t fc = Read32(table, pcdAt + kPcdSize * i + 2);
    const bool compressed = (fc & kCompressedFlag) != 0;
    // 8-bit text lies at half the offset; text beyond the stream's end is not read.
    const size_t offset = compressed ? (fc & kFcMask) / 2 : fc & kFcMask;
    const size_t width = compressed ? 1 : 2;
    const size_t room = offset < document.size() ? (document.size() - offset) / width : 0;
    const size_t count = static_cast<size_t>(std::min<uint64_t>(last - first, room));
    const unsigned char* at = reinterpret_cast<const unsigned char*>(document.data()) + offset;
    if (compressed) {
      story->Take8(at, count);
    } else {
      story->Take16(at, count);
    }
  }
  return true;
}

}  // namespace

Extraction WordBinaryText::Extract(const CompoundFile& file, UnicodeText* text) {
  try {
    std::vector<char> document;
    if (!file.ReadStream("WordDocument", &document) || document.size() < kFibBaseSize + 2) {
      return Extraction::kRefused;
    }
    const uint16_t ident = Read16(document, kIdentAt);
    if (ident != kWordIdent && ident != kWord6Ident) return Extraction::kRefused;
    if (Read16(document, kFibVersionAt) < kFirstWord97Version) return Extraction::kElsewhere;
    if (ident != kWordIdent) return Extraction::kRefused;
    const uint16_t flags = Read16(document, kFlagsAt);
    if ((flags & kEncryptedFlag) != 0) return Extraction::kElsewhere;

    // [MS-DOC] 2.5.1 Fib: FibBase, then three arrays that each begin with their length.
    size_t at = kFibBaseSize;
    const size_t shorts = Read16(document, at);  // csw
    at += 2 + 2 * shorts;
    if (at + 2 > document.size()) return Extraction::kRefused;
    const size_t longs = Read16(document, at);  // cslw
    const size_t longsAt = at + 2;
    at = longsAt + 4 * longs;
    if (longs < kFirstStoryLength + kStoryLengths || at + 2 > document.size()) {
      return Extraction::kRefused;
    }
    const size_t pairs = Read16(document, at);  // cbRgFcLcb
    const size_t pairsAt = at + 2;
    if (pairs <= kClxPair || pairsAt + 8 * (kClxPair + 1) > document.size()) {
      return Extraction::kRefused;
    }
    uint64_t total = 0;
    for (size_t i = 0; i < kStoryLengths; ++i) {
      total += Read32(document, longsAt + 4 * (kFirstStoryLength + i));
    }
    const uint32_t clxAt = Read32(document, pairsAt + 8 * kClxPair);
    const uint32_t clxSize = Read32(document, pairsAt + 8 * kClxPair + 4);

    // [MS-DOC] 2.1.1: fWhichTblStm names the table stream that holds the piece table.
    std::vector<char> table;
    if (!file.ReadStream((flags & kTable1Flag) != 0 ? "1Table" : "0Table", &table)) {
      return Extraction::kRefused;
    }
    text->Reserve(static_cast<size_t>(total));
    StoryText story(text);
    return TakePieces(document, table, clxAt, clxSize, total, &story) ? Extraction::kTaken
                                                                      : Extraction::kRefused;
  } catch (const std::bad_alloc&) {
    return Extraction::kRefused;
  }
}

}  // namespace quorbix
