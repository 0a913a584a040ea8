#include "engine/readers/pdf_filters.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace quorbix {

namespace {

bool IsSpace(unsigned char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// Inflates size bytes at in as raw deflate into out, growing it as the data comes, up to
// cap bytes; false when not a byte came out.
bool InflateRaw(const char* in, size_t size, size_t cap, std::string* out) {
  out->clear();
  z_stream stream;
  memset(&stream, 0, sizeof(stream));
  if (inflateInit2(&stream, -15) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
  stream.avail_in = static_cast<uInt>(size < UINT32_MAX ? size : UINT32_MAX);
  // Text streams inflate to a few times their size; the buffer doubles when they do more.
  size_t room = size < (cap >> 2) ? (size << 2) : cap;
  if (room < 16384) room = cap < 16384 ? cap : 16384;
  size_t produced = 0;
  int status = Z_OK;
  while (status == Z_OK && produced < cap) {
    if (produced == out->size()) {
      out->resize(room);
      room = room < (cap >> 1) ? (room << 1) : cap;
    }
    const size_t space = out->size() - produced;
    const uInt given = static_cast<uInt>(space < UINT32_MAX ? space : UINT32_MAX);
    stream.next_out = reinterpret_cast<Bytef*>(&(*out)[produced]);
    stream.avail_out = given;
    status = inflate(&stream, Z_NO_FLUSH);
    const size_t got = given - stream.avail_out;
    produced += got;
    if (status == Z_BUF_ERROR && got > 0) status = Z_OK;  // more output may follow
  }
  inflateEnd(&stream);
  out->resize(produced);
  return produced > 0;
}

// Whether the two bytes at in are a zlib header that zlib itself would take for deflate
// data that a window of at most 32 KiB and no preset dictionary inflate.
bool IsZlibHeader(const char* in, size_t size) {
  if (size < 2) return false;
  const unsigned method = static_cast<unsigned char>(in[0]);
  const unsigned flags = static_cast<unsigned char>(in[1]);
  return (method * 256 + flags) % 31 == 0 && (method & 0x0F) == 8 && (method >> 4) <= 7 &&
         (flags & 0x20) == 0;
}

}  // namespace

void InflatePdf(const char* in, size_t size, size_t cap, std::string* out) {
  // After its header a zlib stream is raw deflate, inflated so without its checksum (which
  // a reader of text has no use for: damage past the checksum's data reads the same).
  if (IsZlibHeader(in, size) && InflateRaw(in + 2, size - 2, cap, out)) return;
  // Some writers leave out the zlib header: then the data is raw deflate.
  InflateRaw(in, size, cap, out);
}

void InflatePdf(const std::string& in, size_t cap, std::string* out) {
  InflatePdf(in.data(), in.size(), cap, out);
}

void DecodeLzw(const std::string& in, bool earlyChange, size_t cap, std::string* out) {
  out->clear();
  constexpr int kTableSize = 4096;
  // Each code's last byte, the code before it, and the length of its string.
  static_assert(kTableSize <= 65536, "prefixes are 16-bit");
  uint16_t prefix[kTableSize];
  unsigned char suffix[kTableSize];
  uint16_t length[kTableSize];
  for (int i = 0; i < 256; ++i) {
    prefix[i] = 0;
    suffix[i] = static_cast<unsigned char>(i);
    length[i] = 1;
  }
  int next = 258;
  int width = 9;
  int previous = -1;
  uint32_t bits = 0;
  int bitCount = 0;
  unsigned char string[kTableSize];
  for (size_t i = 0; i < in.size() && out->size() < cap;) {
    while (bitCount < width && i < in.size()) {
      bits = (bits << 8) | static_cast<unsigned char>(in[i++]);
      bitCount += 8;
    }
    if (bitCount < width) break;
    const int code = static_cast<int>((bits >> (bitCount - width)) & ((1u << width) - 1));
    bitCount -= width;
    if (code == 256) {
      next = 258;
      width = 9;
      previous = -1;
      continue;
    }
    if (code == 257) break;
    int emit;
    if (code < next) {
      emit = code;
    } else if (code == next && previous >= 0) {
      emit = previous;  // the KwKwK case: the previous string and its own first byte
    } else {
      break;  // damage
    }
    // Spell the code's string backwards into string[].
    int n = length[emit];
    for (int c = emit, k = n - 1; k >= 0; c = prefix[c], --k) string[k] = suffix[c];
    if (code == next) string[n++] = string[0];
    if (previous >= 0 && next < kTableSize) {
      prefix[next] = static_cast<uint16_t>(previous);
      suffix[next] = string[0];
      length[next] = static_cast<uint16_t>(length[previous] + 1);
      ++next;
    }
    const size_t room = cap - out->size();
    out->append(reinterpret_cast<char*>(string), static_cast<size_t>(n) < room ? n : room);
    previous = code;
    const int limit = next + (earlyChange ? 1 : 0);
    if (limit >= 512 && width == 9) width = 10;
    if (limit >= 1024 && width == 10) width = 11;
    if (limit >= 2048 && width == 11) width = 12;
  }
}

void DecodeAsciiHex(const std::string& in, size_t cap, std::string* out) {
  out->clear();
  int high = -1;
  for (size_t i = 0; i < in.size() && out->size() < cap; ++i) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (c == '>') break;
    int value;
    if (c >= '0' && c <= '9') {
      value = c - '0';
    } else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
      value = (c | 0x20) - 'a' + 10;
    } else {
      continue;
    }
    if (high < 0) {
      high = value;
    } else {
      out->push_back(static_cast<char>(high * 16 + value));
      high = -1;
    }
  }
  if (high >= 0 && out->size() < cap) out->push_back(static_cast<char>(high * 16));
}

void DecodeAscii85(const std::string& in, size_t cap, std::string* out) {
  out->clear();
  uint32_t group[5];
  int count = 0;
  size_t i = 0;
  if (in.size() >= 2 && in[0] == '<' && in[1] == '~') i = 2;
  for (; i < in.size() && out->size() < cap; ++i) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (c == '~') break;
    if (IsSpace(c)) continue;
    if (c == 'z' && count == 0) {
      out->append(4, '\0');
      continue;
    }
    if (c < '!' || c > 'u') break;  // damage
    group[count++] = c - '!';
    if (count == 5) {
      uint64_t value = 0;
      for (uint32_t digit : group) value = value * 85 + digit;
      for (int k = 3; k >= 0; --k) out->push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
      count = 0;
    }
  }
  if (count > 1) {
    // A last partial group is padded with the highest digit and gives count - 1 bytes.
    for (int k = count; k < 5; ++k) group[k] = 84;
    uint64_t value = 0;
    for (uint32_t digit : group) value = value * 85 + digit;
    for (int k = 0; k < count - 1; ++k) {
      out->push_back(static_cast<char>((value >> (8 * (3 - k))) & 0xFF));
    }
  }
  if (out->size() > cap) out->resize(cap);
}

void DecodeRunLength(const std::string& in, size_t cap, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size() && out->size() < cap;) {
    const unsigned char n = static_cast<unsigned char>(in[i++]);
    if (n == 128) break;
    if (n < 128) {
      const size_t take = n + 1u < in.size() - i ? n + 1u : in.size() - i;
      out->append(in, i, take);
      i += take;
    } else if (i < in.size()) {
      out->append(257u - n, in[i++]);
    }
  }
  if (out->size() > cap) out->resize(cap);
}

void UndoPredictor(const PdfObject* parameters, std::string* data) {
  if (parameters == nullptr || !parameters->IsDictionary()) return;
  const PdfObject* predictorValue = parameters->Get("Predictor");
  const int64_t predictor = predictorValue != nullptr ? predictorValue->Integer(1) : 1;
  if (predictor < 2) return;
  auto valueOf = [parameters](const char* key, int64_t fallback, int64_t low, int64_t high) {
    const PdfObject* value = parameters->Get(key);
    const int64_t n = value != nullptr ? value->Integer(fallback) : fallback;
    return n < low || n > high ? fallback : n;
  };
  const int64_t colors = valueOf("Colors", 1, 1, 32);
  const int64_t bitsPerComponent = valueOf("BitsPerComponent", 8, 1, 16);
  const int64_t columns = valueOf("Columns", 1, 1, 1 << 20);
  const size_t rowBytes = static_cast<size_t>((colors * bitsPerComponent * columns + 7) / 8);
  const size_t pixelBytes = static_cast<size_t>((colors * bitsPerComponent + 7) / 8);
  unsigned char* bytes = reinterpret_cast<unsigned char*>(&(*data)[0]);
  if (predictor == 2) {
    // TIFF horizontal differencing; only whole bytes per component are undone.
    if (bitsPerComponent != 8) return;
    for (size_t row = 0; row + rowBytes <= data->size(); row += rowBytes) {
      for (size_t i = pixelBytes; i < rowBytes; ++i) {
        bytes[row + i] = static_cast<unsigned char>(bytes[row + i] + bytes[row + i - pixelBytes]);
      }
    }
    return;
  }
  // PNG: each row starts with its own filter type byte, which the output drops.
  std::string decoded;
  decoded.reserve(data->size());
  std::string previous(rowBytes, '\0');
  std::string row(rowBytes, '\0');
  for (size_t at = 0; at < data->size(); at += rowBytes + 1) {
    const unsigned char type = bytes[at];
    const size_t available = data->size() - at - 1 < rowBytes ? data->size() - at - 1 : rowBytes;
    unsigned char* r = reinterpret_cast<unsigned char*>(&row[0]);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(previous.data());
    memset(r, 0, rowBytes);
    memcpy(r, bytes + at + 1, available);
    for (size_t i = 0; i < rowBytes; ++i) {
      const unsigned left = i >= pixelBytes ? r[i - pixelBytes] : 0;
      const unsigned up = p[i];
      const unsigned upLeft = i >= pixelBytes ? p[i - pixelBytes] : 0;
      unsigned add = 0;
      switch (type) {
        case 1: add = left; break;
        case 2: add = up; break;
        case 3: add = (left + up) / 2; break;
        case 4: {
          const int estimate = static_cast<int>(left + up) - static_cast<int>(upLeft);
          const int dl = abs(estimate - static_cast<int>(left));
          const int du = abs(estimate - static_cast<int>(up));
          const int dul = abs(estimate - static_cast<int>(upLeft));
          add = dl <= du && dl <= dul ? left : (du <= dul ? up : upLeft);
          break;
        }
        default: break;
      }
      r[i] = static_cast<unsigned char>(r[i] + add);
    }
    decoded.append(row, 0, available);
    previous.swap(row);
    row.assign(rowBytes, '\0');
  }
  data->swap(decoded);
}

PdfDecodeResult DecodePdfStream(const PdfObject& dictionary, const char* data, size_t size,
                                size_t cap, std::string* out) {
  out->clear();
  const PdfObject* filter = dictionary.Get("Filter");
  if (filter == nullptr) filter = dictionary.Get("F");
  const PdfObject* parameters = dictionary.Get("DecodeParms");
  if (parameters == nullptr) parameters = dictionary.Get("DP");
  if (filter == nullptr || filter->IsNull()) {
    out->assign(data, size < cap ? size : cap);
    return PdfDecodeResult::kDecoded;
  }
  const size_t count = filter->IsArray() ? filter->items.size() : 1;
  // The data stays where it is until a filter has decoded it (the first is most often
  // Flate, which reads it there), then it is in out.
  bool inOut = false;
  std::string next;
  for (size_t i = 0; i < count && i < static_cast<size_t>(kMaxPdfFilters); ++i) {
    const PdfObject& name = filter->IsArray() ? filter->items[i] : *filter;
    const PdfObject* parameter = parameters == nullptr ? nullptr
                                 : parameters->IsArray()
                                     ? (i < parameters->items.size() ? &parameters->items[i]
                                                                     : nullptr)
                                     : parameters;
    if (name.IsName("FlateDecode") || name.IsName("Fl")) {
      if (inOut) {
        InflatePdf(*out, cap, &next);
      } else {
        InflatePdf(data, size, cap, &next);
      }
      UndoPredictor(parameter, &next);
      out->swap(next);
      inOut = true;
      continue;
    }
    if (name.IsName("Crypt")) continue;  // the document's decryption has been applied already
    if (!inOut) {
      out->assign(data, size);
      inOut = true;
    }
    if (name.IsName("LZWDecode") || name.IsName("LZW")) {
      const PdfObject* early = parameter != nullptr ? parameter->Get("EarlyChange") : nullptr;
      DecodeLzw(*out, early == nullptr || early->Integer(1) != 0, cap, &next);
      UndoPredictor(parameter, &next);
    } else if (name.IsName("ASCIIHexDecode") || name.IsName("AHx")) {
      DecodeAsciiHex(*out, cap, &next);
    } else if (name.IsName("ASCII85Decode") || name.IsName("A85")) {
      DecodeAscii85(*out, cap, &next);
    } else if (name.IsName("RunLengthDecode") || name.IsName("RL")) {
      DecodeRunLength(*out, cap, &next);
    } else if (name.IsName("DCTDecode") || name.IsName("DCT") || name.IsName("JPXDecode") ||
               name.IsName("CCITTFaxDecode") || name.IsName("CCF") ||
               name.IsName("JBIG2Decode")) {
      out->clear();
      return PdfDecodeResult::kImage;
    } else {
      out->clear();
      return PdfDecodeResult::kUnknown;
    }
    out->swap(next);
  }
  if (!inOut) out->assign(data, size);
  if (out->size() > cap) out->resize(cap);
  return PdfDecodeResult::kDecoded;
}

}  // namespace quorbix
