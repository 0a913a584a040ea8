// A character map of a PDF font: the code space ranges that say how many bytes each code
// of a shown string takes, and, for a ToUnicode map, the text each code stands for
// (bfchar and bfrange entries).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorbix {

// Entries one map keeps at most; the rest of a larger one is dropped.
constexpr size_t kMaxCMapEntries = 1 << 17;

class PdfCMap {
 public:
  // Reads the code space ranges and the bfchar and bfrange entries of a map's data.
  void Parse(const std::string& data);
  // Makes every code two bytes long, as the Identity-H and Identity-V maps do.
  void SetTwoByteCodes();
  // Whether the map has code space ranges, or any text for codes.
  bool HasCodeSpace() const { return !codeSpace_.empty(); }
  bool HasText() const { return !mappings_.empty(); }
  // Reads the code that starts at text[at]: its value into *code, its length in bytes
  // (from the code space ranges, else fallbackBytes) returned, at least 1.
  size_t NextCode(std::string_view text, size_t at, size_t fallbackBytes, uint32_t* code) const;
  // Appends the text of code; false when the map has none for it.
  bool AppendText(uint32_t code, std::u16string* out) const {
    if (code < kCachedCodes) {
      if (!cached_[code]) return false;
      out->append(cachedText_[code]);
      return true;
    }
    return LookUp(code, out);
  }
  // The text of code below 256 in place, without a copy: *units and *count; false when
  // the map has none for it, or code is not below 256 (then AppendText tells).
  bool CachedText(uint32_t code, const char16_t** units, size_t* count) const {
    if (code >= kCachedCodes || !cached_[code]) return false;
    *units = cachedText_[code].data();
    *count = cachedText_[code].size();
    return true;
  }
  bool IsCached(uint32_t code) const { return code < kCachedCodes; }

 private:
  struct Range {
    uint32_t low;
    uint32_t high;
    uint8_t bytes;
  };
  struct Mapping {
    uint32_t low;
    uint32_t high;
    std::u16string text;  // for low; each later code adds one to the last unit
  };

  bool LookUp(uint32_t code, std::u16string* out) const;

  // The text of the codes below kCachedCodes, looked up once when the map is parsed: most
  // text is shown in such codes, and shown glyph by glyph.
  static constexpr uint32_t kCachedCodes = 256;
  std::vector<Range> codeSpace_;
  std::vector<Mapping> mappings_;  // sorted by low once parsed
  std::u16string cachedText_[kCachedCodes];
  bool cached_[kCachedCodes] = {};
};

}  // namespace quorbix
