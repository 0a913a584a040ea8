// The decoding filters of PDF streams that may hold text: Flate (with the PNG and TIFF
// predictors), LZW, ASCIIHex, ASCII85 and RunLength. Image filters hold no text and end
// the decoding as such. Output is cut at a cap, so that no stream can inflate without
// bound; damaged data gives what decoded before the damage.
#pragma once

#include <cstddef>
#include <string>

#include "engine/readers/pdf_object.h"

namespace quorbix {

enum class PdfDecodeResult {
  kDecoded,   // out holds the data, perhaps cut at the cap or at damage
  kImage,     // an image filter: not text, out is empty
  kUnknown,   // a filter this reader does not know: out is empty
};

// Filters applied to one stream beyond this many are not applied.
constexpr int kMaxPdfFilters = 8;

// Decodes size bytes at data through the filters that the stream dictionary names
// (/Filter with /DecodeParms) into out, at most cap bytes of it.
PdfDecodeResult DecodePdfStream(const PdfObject& dictionary, const char* data, size_t size,
                                size_t cap, std::string* out);

// The single filters, each decoding in into out (replaced) up to cap bytes.
void InflatePdf(const std::string& in, size_t cap, std::string* out);
void InflatePdf(const char* in, size_t size, size_t cap, std::string* out);
void DecodeLzw(const std::string& in, bool earlyChange, size_t cap, std::string* out);
void DecodeAsciiHex(const std::string& in, size_t cap, std::string* out);
void DecodeAscii85(const std::string& in, size_t cap, std::string* out);
void DecodeRunLength(const std::string& in, size_t cap, std::string* out);
// Undoes a predictor (/Predictor 2 or 10-15 with /Colors, /BitsPerComponent, /Columns
// in parameters, which may be null) in place.
void UndoPredictor(const PdfObject* parameters, std::string* data);

}  // namespace quorbix
