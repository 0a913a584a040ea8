// Writes small Word 97-2003 documents for the readers' tests: a file information block,
// the text in pieces of 8-bit or 16-bit characters, and the piece table in the table
// stream, all in a compound file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorbix {
namespace testing {

struct WordPiece {
  std::u16string text;  // in an 8-bit piece each unit is one byte as stored
  bool compressed = false;
};

struct WordDocumentLayout {
  std::vector<WordPiece> pieces;
  // The stories' lengths (ccpText, ccpFtn, ccpHdd, ccpMcr, ccpAtn, ccpEdn, ccpTxbx,
  // ccpHdrTxbx); all zero makes the main text every character of the pieces.
  uint32_t storyLengths[8] = {};
  uint16_t version = 0x00C1;
  bool encrypted = false;
  bool inTable1 = true;   // the piece table in 1Table, else in 0Table
  bool withPrc = false;   // a property modifier before the piece table
};

struct WordStreams {
  std::string document;
  std::string table;
  // Where the piece table begins in the table stream, and the text in the document stream.
  size_t clxAt = 0;
  size_t textAt = 0;
};

WordStreams BuildWordStreams(const WordDocumentLayout& layout);
// The streams in a compound file, the table stream under the name the block gives it.
std::string BuildWordFile(const WordDocumentLayout& layout);

}  // namespace testing
}  // namespace quorbix
