#include "engine/readers/pdf_cmap.h"

#include <algorithm>

#include "engine/readers/pdf_encoding.h"
#include "engine/readers/pdf_lexer.h"

namespace quorbix {

namespace {

uint32_t CodeValue(const std::string& bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < bytes.size() && i < 4; ++i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  }
  return value;
}

// A destination string (UTF-16BE) as text, ligatures expanded.
std::u16string Utf16Text(const std::string& bytes) {
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                                static_cast<unsigned char>(bytes[i + 1]));
    AppendExpanded(unit, &text);
  }
  // A single byte (seen in damaged maps) stands for the character of its value.
  if (bytes.size() == 1) text.push_back(static_cast<unsigned char>(bytes[0]));
  return text;
}

}  // namespace

void PdfCMap::SetTwoByteCodes() {
  codeSpace_.clear();
  codeSpace_.push_back({0, 0xFFFF, 2});
}

void PdfCMap::Parse(const std::string& data) {
  PdfLexer lexer(data.data(), data.size());
  enum class Section { kNone, kCodeSpace, kChar, kRange } section = Section::kNone;
  std::string operands[3];
  int count = 0;
  PdfObject array;
  bool haveArray = false;
  for (;;) {
    const size_t start = lexer.Position();
    PdfLexer::Token token = lexer.Next();
    if (token == PdfLexer::Token::kEnd) break;
    if (token == PdfLexer::Token::kKeyword) {
      const std::string& word = lexer.Text();
      if (word == "begincodespacerange") section = Section::kCodeSpace;
      else if (word == "beginbfchar") section = Section::kChar;
      else if (word == "beginbfrange") section = Section::kRange;
      else if (word.compare(0, 3, "end") == 0) section = Section::kNone;
      count = 0;
      haveArray = false;
      continue;
    }
    if (token == PdfLexer::Token::kArrayOpen) {
      lexer.Seek(start);
      haveArray = lexer.ReadObject(&array, false) && array.IsArray();
      if (!haveArray) count = 0;
    } else if (token == PdfLexer::Token::kString) {
      if (count < 3) operands[count] = lexer.Text();
    } else {
      count = 0;  // names and numbers hold no codes here
      continue;
    }
    if (!haveArray) ++count;
    if (section == Section::kCodeSpace && count == 2) {
      const size_t bytes = operands[0].size();
      if (bytes >= 1 && bytes <= 4 && codeSpace_.size() < 256) {
        codeSpace_.push_back(
            {CodeValue(operands[0]), CodeValue(operands[1]), static_cast<uint8_t>(bytes)});
      }
      count = 0;
    } else if (section == Section::kChar && count == 2) {
      if (mappings_.size() < kMaxCMapEntries) {
        const uint32_t code = CodeValue(operands[0]);
        mappings_.push_back({code, code, Utf16Text(operands[1])});
      }
      count = 0;
    } else if (section == Section::kRange && (count == 3 || (count == 2 && haveArray))) {
      const uint32_t low = CodeValue(operands[0]);
      const uint32_t high = CodeValue(operands[1]);
      if (haveArray) {
        for (size_t i = 0; i < array.items.size() && low + i <= high &&
                           mappings_.size() < kMaxCMapEntries;
             ++i) {
          if (!array.items[i].IsString()) continue;
          const uint32_t code = low + static_cast<uint32_t>(i);
          mappings_.push_back({code, code, Utf16Text(array.items[i].bytes)});
        }
      } else if (high >= low && mappings_.size() < kMaxCMapEntries) {
        mappings_.push_back({low, high, Utf16Text(operands[2])});
      }
      count = 0;
      haveArray = false;
    } else if (haveArray) {
      haveArray = false;
      count = 0;
    }
  }
  std::stable_sort(mappings_.begin(), mappings_.end(),
                   [](const Mapping& a, const Mapping& b) { return a.low < b.low; });
  for (uint32_t code = 0; code < kCachedCodes; ++code) {
    cachedText_[code].clear();
    cached_[code] = LookUp(code, &cachedText_[code]);
  }
}

size_t PdfCMap::NextCode(std::string_view text, size_t at, size_t fallbackBytes,
                         uint32_t* code) const {
  const size_t left = text.size() - at;
  if (!codeSpace_.empty()) {
    uint32_t value = 0;
    for (size_t bytes = 1; bytes <= 4 && bytes <= left; ++bytes) {
      value = (value << 8) | static_cast<unsigned char>(text[at + bytes - 1]);
      for (const Range& range : codeSpace_) {
        if (range.bytes == bytes && value >= range.low && value <= range.high) {
          *code = value;
          return bytes;
        }
      }
    }
    // No range holds it: the shortest length that the ranges use.
    size_t shortest = 4;
    for (const Range& range : codeSpace_) shortest = std::min<size_t>(shortest, range.bytes);
    fallbackBytes = shortest;
  }
  const size_t bytes = std::max<size_t>(1, std::min(fallbackBytes, left));
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value = (value << 8) | static_cast<unsigned char>(text[at + i]);
  *code = value;
  return bytes;
}

bool PdfCMap::LookUp(uint32_t code, std::u16string* out) const {
  // The last mapping that starts at or before code.
  auto it = std::upper_bound(mappings_.begin(), mappings_.end(), code,
                             [](uint32_t value, const Mapping& m) { return value < m.low; });
  for (int steps = 0; steps < 8 && it != mappings_.begin(); ++steps) {
    --it;
    if (code <= it->high) {
      if (it->text.empty()) return false;
      out->append(it->text);
      if (code != it->low) out->back() = static_cast<char16_t>(out->back() + (code - it->low));
      return true;
    }
    // Ranges rarely overlap: a few steps back find one that holds code, if any does.
  }
  return false;
}

}  // namespace quorbix
