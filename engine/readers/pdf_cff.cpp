#include "engine/readers/pdf_cff.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorbix {

namespace {

// The strings every compact font program knows by number (SIDs 0 to 390); its own strings
// are numbered on from there.
const char* const kStandardStrings[] = {
    ".notdef",
    "space",
    "exclam",
    "quotedbl",
    "numbersign",
    "dollar",
    "percent",
    "ampersand",
    "quoteright",
    "parenleft",
    "parenright",
    "asterisk",
    "plus",
    "comma",
    "hyphen",
    "period",
    "slash",
    "zero",
    "one",
    "two",
    "three",
    "four",
    "five",
    "six",
    "seven",
    "eight",
    "nine",
    "colon",
    "semicolon",
    "less",
    "equal",
    "greater",
    "question",
    "at",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "bracketleft",
    "backslash",
    "bracketright",
    "asciicircum",
    "underscore",
    "quoteleft",
    "a",
    "b",
    "c",
    "d",
    "e",
    "f",
    "g",
    "h",
    "i",
    "j",
    "k",
    "l",
    "m",
    "n",
    "o",
    "p",
    "q",
    "r",
    "s",
    "t",
    "u",
    "v",
    "w",
    "x",
    "y",
    "z",
    "braceleft",
    "bar",
    "braceright",
    "asciitilde",
    "exclamdown",
    "cent",
    "sterling",
    "fraction",
    "yen",
    "florin",
    "section",
    "currency",
    "quotesingle",
    "quotedblleft",
    "guillemotleft",
    "guilsinglleft",
    "guilsinglright",
    "fi",
    "fl",
    "endash",
    "dagger",
    "daggerdbl",
    "periodcentered",
    "paragraph",
    "bullet",
    "quotesinglbase",
    "quotedblbase",
    "quotedblright",
    "guillemotright",
    "ellipsis",
    "perthousand",
    "questiondown",
    "grave",
    "acute",
    "circumflex",
    "tilde",
    "macron",
    "breve",
    "dotaccent",
    "dieresis",
    "ring",
    "cedilla",
    "hungarumlaut",
    "ogonek",
    "caron",
    "emdash",
    "AE",
    "ordfeminine",
    "Lslash",
    "Oslash",
    "OE",
    "ordmasculine",
    "ae",
    "dotlessi",
    "lslash",
    "oslash",
    "oe",
    "germandbls",
    "onesuperior",
    "logicalnot",
    "mu",
    "trademark",
    "Eth",
    "onehalf",
    "plusminus",
    "Thorn",
    "onequarter",
    "divide",
    "brokenbar",
    "degree",
    "thorn",
    "threequarters",
    "twosuperior",
    "registered",
    "minus",
    "eth",
    "multiply",
    "threesuperior",
    "copyright",
    "Aacute",
    "Acircumflex",
    "Adieresis",
    "Agrave",
    "Aring",
    "Atilde",
    "Ccedilla",
    "Eacute",
    "Ecircumflex",
    "Edieresis",
    "Egrave",
    "Iacute",
    "Icircumflex",
    "Idieresis",
    "Igrave",
    "Ntilde",
    "Oacute",
    "Ocircumflex",
    "Odieresis",
    "Ograve",
    "Otilde",
    "Scaron",
    "Uacute",
    "Ucircumflex",
    "Udieresis",
    "Ugrave",
    "Yacute",
    "Ydieresis",
    "Zcaron",
    "aacute",
    "acircumflex",
    "adieresis",
    "agrave",
    "aring",
    "atilde",
    "ccedilla",
    "eacute",
    "ecircumflex",
    "edieresis",
    "egrave",
    "iacute",
    "icircumflex",
    "idieresis",
    "igrave",
    "ntilde",
    "oacute",
    "ocircumflex",
    "odieresis",
    "ograve",
    "otilde",
    "scaron",
    "uacute",
    "ucircumflex",
    "udieresis",
    "ugrave",
    "yacute",
    "ydieresis",
    "zcaron",
    "exclamsmall",
    "Hungarumlautsmall",
    "dollaroldstyle",
    "dollarsuperior",
    "ampersandsmall",
    "Acutesmall",
    "parenleftsuperior",
    "parenrightsuperior",
    "twodotenleader",
    "onedotenleader",
    "zerooldstyle",
    "oneoldstyle",
    "twooldstyle",
    "threeoldstyle",
    "fouroldstyle",
    "fiveoldstyle",
    "sixoldstyle",
    "sevenoldstyle",
    "eightoldstyle",
    "nineoldstyle",
    "commasuperior",
    "threequartersemdash",
    "periodsuperior",
    "questionsmall",
    "asuperior",
    "bsuperior",
    "centsuperior",
    "dsuperior",
    "esuperior",
    "isuperior",
    "lsuperior",
    "msuperior",
    "nsuperior",
    "osuperior",
    "rsuperior",
    "ssuperior",
    "tsuperior",
    "ff",
    "ffi",
    "ffl",
    "parenleftinferior",
    "parenrightinferior",
    "Circumflexsmall",
    "hyphensuperior",
    "Gravesmall",
    "Asmall",
    "Bsmall",
    "Csmall",
    "Dsmall",
    "Esmall",
    "Fsmall",
    "Gsmall",
    "Hsmall",
    "Ismall",
    "Jsmall",
    "Ksmall",
    "Lsmall",
    "Msmall",
    "Nsmall",
    "Osmall",
    "Psmall",
    "Qsmall",
    "Rsmall",
    "Ssmall",
    "Tsmall",
    "Usmall",
    "Vsmall",
    "Wsmall",
    "Xsmall",
    "Ysmall",
    "Zsmall",
    "colonmonetary",
    "onefitted",
    "rupiah",
    "Tildesmall",
    "exclamdownsmall",
    "centoldstyle",
    "Lslashsmall",
    "Scaronsmall",
    "Zcaronsmall",
    "Dieresissmall",
    "Brevesmall",
    "Caronsmall",
    "Dotaccentsmall",
    "Macronsmall",
    "figuredash",
    "hypheninferior",
    "Ogoneksmall",
    "Ringsmall",
    "Cedillasmall",
    "questiondownsmall",
    "oneeighth",
    "threeeighths",
    "fiveeighths",
    "seveneighths",
    "onethird",
    "twothirds",
    "zerosuperior",
    "foursuperior",
    "fivesuperior",
    "sixsuperior",
    "sevensuperior",
    "eightsuperior",
    "ninesuperior",
    "zeroinferior",
    "oneinferior",
    "twoinferior",
    "threeinferior",
    "fourinferior",
    "fiveinferior",
    "sixinferior",
    "seveninferior",
    "eightinferior",
    "nineinferior",
    "centinferior",
    "dollarinferior",
    "periodinferior",
    "commainferior",
    "Agravesmall",
    "Aacutesmall",
    "Acircumflexsmall",
    "Atildesmall",
    "Adieresissmall",
    "Aringsmall",
    "AEsmall",
    "Ccedillasmall",
    "Egravesmall",
    "Eacutesmall",
    "Ecircumflexsmall",
    "Edieresissmall",
    "Igravesmall",
    "Iacutesmall",
    "Icircumflexsmall",
    "Idieresissmall",
    "Ethsmall",
    "Ntildesmall",
    "Ogravesmall",
    "Oacutesmall",
    "Ocircumflexsmall",
    "Otildesmall",
    "Odieresissmall",
    "OEsmall",
    "Oslashsmall",
    "Ugravesmall",
    "Uacutesmall",
    "Ucircumflexsmall",
    "Udieresissmall",
    "Yacutesmall",
    "Thornsmall",
    "Ydieresissmall",
    "001.000",
    "001.001",
    "001.002",
    "001.003",
    "Black",
    "Bold",
    "Book",
    "Light",
    "Medium",
    "Regular",
    "Roman",
    "Semibold",
};
constexpr size_t kStandardStringCount = sizeof(kStandardStrings) / sizeof(kStandardStrings[0]);
static_assert(kStandardStringCount == 391, "the standard strings are numbered 0 to 390");

// Operands one dictionary entry takes at most; more is damage.
constexpr size_t kMaxOperands = 48;
// Glyph names are at most 63 characters; a longer string names no glyph.
constexpr size_t kMaxGlyphName = 63;

// Bytes of the program read with every access checked against its end.
class CffBytes {
 public:
  explicit CffBytes(const std::string& data) : data_(data) {}

  size_t Size() const { return data_.size(); }
  // The unsigned number of count (1 to 4) bytes at at, or false past the end.
  bool Card(size_t at, size_t count, uint32_t* value) const {
    if (count < 1 || count > 4 || at > data_.size() || data_.size() - at < count) return false;
    uint32_t v = 0;
    for (size_t i = 0; i < count; ++i) v = (v << 8) | static_cast<unsigned char>(data_[at + i]);
    *value = v;
    return true;
  }
  const std::string& Data() const { return data_; }

 private:
  const std::string& data_;
};

// An INDEX: count objects, each a range of bytes.
struct CffIndex {
  uint32_t count = 0;
  size_t offsetsAt = 0;  // the first offset
  uint32_t offsetSize = 0;
  size_t dataBase = 0;  // offsets count from the byte before the data
  size_t end = 0;       // the byte after the INDEX
};

bool ReadIndex(const CffBytes& bytes, size_t at, CffIndex* index) {
  if (!bytes.Card(at, 2, &index->count)) return false;
  if (index->count == 0) {
    index->end = at + 2;
    return true;
  }
  if (!bytes.Card(at + 2, 1, &index->offsetSize) || index->offsetSize < 1 ||
      index->offsetSize > 4) {
    return false;
  }
  index->offsetsAt = at + 3;
  const size_t offsetBytes = static_cast<size_t>(index->count + 1) * index->offsetSize;
  if (offsetBytes > bytes.Size() - index->offsetsAt) return false;
  index->dataBase = index->offsetsAt + offsetBytes - 1;
  uint32_t last = 0;
  if (!bytes.Card(index->offsetsAt + index->count * index->offsetSize, index->offsetSize, &last) ||
      last < 1 || last > bytes.Size() - index->dataBase) {
    return false;
  }
  index->end = index->dataBase + last;
  return true;
}

// Object i of index as [*start, *end).
bool IndexObject(const CffBytes& bytes, const CffIndex& index, uint32_t i, size_t* start,
                 size_t* end) {
  if (i >= index.count) return false;
  uint32_t first = 0;
  uint32_t after = 0;
  if (!bytes.Card(index.offsetsAt + i * index.offsetSize, index.offsetSize, &first) ||
      !bytes.Card(index.offsetsAt + (i + 1) * index.offsetSize, index.offsetSize, &after) ||
      first < 1 || after < first || index.dataBase + after > index.end) {
    return false;
  }
  *start = index.dataBase + first;
  *end = index.dataBase + after;
  return true;
}

// What the top dictionary says of the encoding.
struct TopDictionary {
  uint32_t charset = 0;   // 0 to 2: a predefined charset
  uint32_t encoding = 0;  // 0 and 1: the standard and expert encodings
  uint32_t charStrings = 0;
  bool cidKeyed = false;
};

bool ReadTopDictionary(const CffBytes& bytes, size_t at, size_t end, TopDictionary* top) {
  std::vector<int64_t> operands;
  while (at < end) {
    uint32_t b0 = 0;
    if (!bytes.Card(at, 1, &b0)) return false;
    uint32_t value = 0;
    if (b0 >= 32 && b0 <= 246) {
      operands.push_back(static_cast<int64_t>(b0) - 139);
      at += 1;
    } else if (b0 >= 247 && b0 <= 254) {
      if (!bytes.Card(at + 1, 1, &value)) return false;
      const int64_t high = b0 <= 250 ? b0 - 247 : b0 - 251;
      const int64_t magnitude = high * 256 + value + 108;
      operands.push_back(b0 <= 250 ? magnitude : -magnitude);
      at += 2;
    } else if (b0 == 28) {
      if (!bytes.Card(at + 1, 2, &value)) return false;
      operands.push_back(static_cast<int16_t>(value));
      at += 3;
    } else if (b0 == 29) {
      if (!bytes.Card(at + 1, 4, &value)) return false;
      operands.push_back(static_cast<int32_t>(value));
      at += 5;
    } else if (b0 == 30) {
      // A real number, in nibbles up to the one that ends it; no entry read here takes one.
      for (++at;; ++at) {
        if (!bytes.Card(at, 1, &value)) return false;
        if ((value & 0x0F) == 0x0F || (value & 0xF0) == 0xF0) break;
      }
      ++at;
      operands.push_back(0);
    } else if (b0 <= 21) {
      uint32_t op = b0;
      if (b0 == 12) {
        if (!bytes.Card(at + 1, 1, &value)) return false;
        op = 0x0C00 | value;
        ++at;
      }
      ++at;
      const int64_t last = operands.empty() ? -1 : operands.back();
      const bool offset = last >= 0 && last <= UINT32_MAX;
      if (op == 15 && offset) top->charset = static_cast<uint32_t>(last);
      if (op == 16 && offset) top->encoding = static_cast<uint32_t>(last);
      if (op == 17 && offset) top->charStrings = static_cast<uint32_t>(last);
      if (op == 0x0C1E) top->cidKeyed = true;  // ROS: a CID-keyed font
      operands.clear();
    } else {
      return false;  // reserved
    }
    if (operands.size() > kMaxOperands) return false;
  }
  return true;
}

// The name of string number sid: a standard one, else the program's own.
std::string StringOf(const CffBytes& bytes, const CffIndex& strings, uint32_t sid) {
  if (sid < kStandardStringCount) return kStandardStrings[sid];
  size_t start = 0;
  size_t end = 0;
  if (!IndexObject(bytes, strings, sid - kStandardStringCount, &start, &end) ||
      end - start > kMaxGlyphName) {
    return "";
  }
  return bytes.Data().substr(start, end - start);
}

// The string number of every glyph from the charset at offset (glyph 0 is .notdef).
bool ReadCharset(const CffBytes& bytes, uint32_t offset, uint32_t glyphs,
                 std::vector<uint32_t>* sids) {
  sids->assign(glyphs, 0);
  if (offset == 0) {
    // ISOAdobe: glyph i is string i.
    for (uint32_t gid = 0; gid < glyphs && gid < 229; ++gid) (*sids)[gid] = gid;
    return true;
  }
  if (offset <= 2) return false;  // the expert charsets
  uint32_t format = 0;
  if (!bytes.Card(offset, 1, &format)) return false;
  size_t at = offset + 1;
  uint32_t gid = 1;
  if (format == 0) {
    for (; gid < glyphs; ++gid, at += 2) {
      if (!bytes.Card(at, 2, &(*sids)[gid])) return false;
    }
    return true;
  }
  if (format != 1 && format != 2) return false;
  const size_t leftBytes = format == 1 ? 1 : 2;
  while (gid < glyphs) {
    uint32_t first = 0;
    uint32_t left = 0;
    if (!bytes.Card(at, 2, &first) || !bytes.Card(at + 2, leftBytes, &left)) return false;
    at += 2 + leftBytes;
    for (uint32_t k = 0; k <= left && gid < glyphs; ++k) (*sids)[gid++] = first + k;
  }
  return true;
}

}  // namespace

bool ReadCffEncoding(const std::string& program, std::string names[256]) {
  const CffBytes bytes(program);
  uint32_t major = 0;
  uint32_t headerSize = 0;
  if (!bytes.Card(0, 1, &major) || major != 1 || !bytes.Card(2, 1, &headerSize)) return false;
  CffIndex fontNames;
  CffIndex topDictionaries;
  CffIndex strings;
  if (!ReadIndex(bytes, headerSize, &fontNames) ||
      !ReadIndex(bytes, fontNames.end, &topDictionaries) ||
      !ReadIndex(bytes, topDictionaries.end, &strings)) {
    return false;
  }
  size_t start = 0;
  size_t end = 0;
  TopDictionary top;
  if (!IndexObject(bytes, topDictionaries, 0, &start, &end) ||
      !ReadTopDictionary(bytes, start, end, &top) || top.cidKeyed || top.encoding <= 1) {
    return false;
  }
  CffIndex charStrings;
  if (top.charStrings == 0 || !ReadIndex(bytes, top.charStrings, &charStrings)) return false;
  std::vector<uint32_t> sids;
  if (!ReadCharset(bytes, top.charset, charStrings.count, &sids)) return false;

  uint32_t format = 0;
  uint32_t count = 0;
  if (!bytes.Card(top.encoding, 1, &format) || !bytes.Card(top.encoding + 1, 1, &count)) {
    return false;
  }
  std::string found[256];
  size_t at = top.encoding + 2;
  uint32_t gid = 1;
  if ((format & 0x7F) == 0) {
    // One code for each glyph from glyph 1 on.
    for (uint32_t i = 0; i < count; ++i, ++at, ++gid) {
      uint32_t code = 0;
      if (!bytes.Card(at, 1, &code)) return false;
      if (gid < sids.size()) found[code] = StringOf(bytes, strings, sids[gid]);
    }
  } else if ((format & 0x7F) == 1) {
    // Ranges of codes for the glyphs in order.
    for (uint32_t i = 0; i < count; ++i, at += 2) {
      uint32_t first = 0;
      uint32_t left = 0;
      if (!bytes.Card(at, 1, &first) || !bytes.Card(at + 1, 1, &left)) return false;
      for (uint32_t code = first; code <= first + left && code < 256; ++code, ++gid) {
        if (gid < sids.size()) found[code] = StringOf(bytes, strings, sids[gid]);
      }
    }
  } else {
    return false;
  }
  if ((format & 0x80) != 0) {
    // Supplements: further codes for glyphs named by their strings.
    uint32_t supplements = 0;
    if (!bytes.Card(at, 1, &supplements)) return false;
    for (uint32_t i = 0; i < supplements; ++i) {
      uint32_t code = 0;
      uint32_t sid = 0;
      if (!bytes.Card(at + 1 + 3 * i, 1, &code) || !bytes.Card(at + 2 + 3 * i, 2, &sid)) {
        return false;
      }
      found[code] = StringOf(bytes, strings, sid);
    }
  }
  for (int code = 0; code < 256; ++code) names[code] = found[code];
  return true;
}

}  // namespace quorbix
