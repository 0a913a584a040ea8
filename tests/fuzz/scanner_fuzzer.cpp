// Feeds arbitrary bytes through the HTML and text readers into the word scanner, once in
// whole requests and once in requests cut to sizes taken from the input, and aborts when
// the tokens differ. The bytes also go straight to the scanner, whose tokens must match a
// plain rule-by-rule reading of the same text, under Windows-1252 and as UTF-8.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/indexing/word_scanner.h"
#include "engine/readers/html_reader.h"
#include "engine/readers/text_reader.h"
#include "engine/store/word_rules.h"

namespace quorbix {
namespace {

struct Token {
  int32_t kind;
  std::string text;
  bool operator==(const Token& other) const { return kind == other.kind && text == other.text; }
};

// Passes another reader's text on in requests no larger than the next of a cycle of caps,
// and keeps every token it is handed.
class CappedReader : public DocumentReader {
 public:
  CappedReader(DocumentReader* inner, std::vector<int> caps) : inner_(inner), caps_(caps) {}

  HRESULT OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) override {
    return inner_->OpenDocument(path, sizeHigh, sizeLow);
  }
  HRESULT CloseDocument() override { return inner_->CloseDocument(); }
  int ReadText(char* buffer, int maxChars) override {
    if (maxChars < 1 || maxChars > 8192) abort();
    int cap = caps_.empty() ? maxChars : caps_[next_++ % caps_.size()];
    return inner_->ReadText(buffer, cap < maxChars ? cap : maxChars);
  }
  int SetToken(int32_t kind, const char* text) override {
    tokens.push_back({kind, text});
    return DocumentReader::SetToken(kind, text);
  }

  std::vector<Token> tokens;

 private:
  DocumentReader* inner_;
  std::vector<int> caps_;
  size_t next_ = 0;
};

// Hands out bytes held in memory, as they are.
class MemoryReader : public DocumentReader {
 public:
  MemoryReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  HRESULT OpenDocument(const char*, uint32_t, uint32_t) override {
    position_ = 0;
    return S_OK;
  }
  HRESULT CloseDocument() override { return S_OK; }
  int ReadText(char* buffer, int maxChars) override {
    size_t n = size_ - position_ < static_cast<size_t>(maxChars) ? size_ - position_
                                                                 : static_cast<size_t>(maxChars);
    memcpy(buffer, data_ + position_, n);
    position_ += n;
    return static_cast<int>(n);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

// Scans the document through inner with the given caps; false when it cannot be opened.
bool Scan(DocumentReader* inner, const std::vector<int>& caps, const char* path, uint32_t size,
          std::vector<Token>* tokens) {
  static Tokenizer scanner;  // its buffer serves every document, as in a build
  CappedReader reader(inner, caps);
  if (FAILED(scanner.BeginDocument(&reader, path, 0, size))) return false;
  while (scanner.NextToken() != 0) {
    if (reader.lastToken == nullptr || reader.tokens.back().text != reader.lastToken) abort();
  }
  scanner.EndDocument();
  *tokens = std::move(reader.tokens);
  return true;
}

void ExpectSameScan(DocumentReader* inner, const std::vector<int>& caps, const char* path,
                    uint32_t size) {
  std::vector<Token> whole;
  std::vector<Token> cut;
  bool opened = Scan(inner, {}, path, size, &whole);
  if (Scan(inner, caps, path, size, &cut) != opened || cut != whole) abort();
}

// The rules, each matched on its own at a position: the longest match wins, the earlier
// rule on a tie; any other character is passed over.
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsWordOrDigit(uint8_t c) {
  // ASCII punctuation and spaces; Windows-1252's punctuation, symbols, spaces, soft hyphen
  // and unassigned bytes.
  static const std::string kSeparators =
      std::string("\t\n\r !\"#%&'()*+,-./:;<=>?[\\]_`{|}"
                  "\x81\x82\x84\x85\x86\x87\x89\x8B\x8D\x8F\x90\x91\x92\x93\x94\x95\x96\x97\x98"
                  "\x99\x9B\x9D\xA0\xA1\xA6\xA7\xA8\xA9\xAB\xAC\xAD\xAE\xAF\xB0\xB1\xB4\xB6\xB7"
                  "\xB8\xBB\xBF\xD7\xF7") +
      '\0';
  return kSeparators.find(static_cast<char>(c)) == std::string::npos;
}

// In UTF-8 every byte from 0x80 on belongs to words, once the characters that separate
// words have become spaces.
bool IsUtf8WordOrDigit(uint8_t c) { return c >= 0x80 || IsWordOrDigit(c); }

// text with the bytes of every valid UTF-8 sequence whose character separates words made
// spaces; a byte that begins no valid sequence stays.
std::string BlankUtf8Separators(const uint8_t* text, size_t size) {
  std::string out(reinterpret_cast<const char*>(text), size);
  for (size_t i = 0; i < size;) {
    const uint8_t lead = text[i];
    size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > size) {
      ++i;
      continue;
    }
    uint32_t c = lead & (0x7F >> length);
    bool valid = true;
    for (size_t k = 1; k < length; ++k) {
      valid = valid && (text[i + k] & 0xC0) == 0x80;
      c = (c << 6) | (text[i + k] & 0x3F);
    }
    static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && c >= kLeast[length] && c <= 0x10FFFF && (c < 0xD800 || c >= 0xE000);
    if (!valid) {
      ++i;
      continue;
    }
    if (!WordRules::CharacterJoins(c)) out.replace(i, length, length, ' ');
    i += length;
  }
  return out;
}

std::vector<Token> ReferenceTokens(const uint8_t* text, size_t size,
                                   bool (*isWordOrDigit)(uint8_t) = IsWordOrDigit) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < size) {
    auto run = [&](size_t from, bool (*in)(uint8_t)) {
      size_t end = from;
      while (end < size && in(text[end])) ++end;
      return end - from;
    };
    size_t digits = run(i, IsDigit);
    size_t best = digits;  // rule 1
    int32_t kind = kNumberToken;
    if (digits > 0 && i + digits < size && text[i + digits] == '.') {
      size_t fraction = run(i + digits + 1, IsDigit);
      if (fraction > 0) best = digits + 1 + fraction;  // rule 2
    }
    if (digits == 0 && text[i] == '.') {
      size_t fraction = run(i + 1, IsDigit);
      if (fraction > 0) best = 1 + fraction;  // rule 3
    }
    size_t word = run(i, isWordOrDigit);
    if (word > best) {  // rule 4, only when strictly longer
      best = word;
      kind = kWordToken;
    }
    if (best == 0) {  // rule 5
      ++i;
      continue;
    }
    tokens.push_back({kind, std::string(reinterpret_cast<const char*>(text + i), best)});
    i += best;
  }
  return tokens;
}

std::string g_path;

}  // namespace
}  // namespace quorbix

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every input is written to a file and opened four times: keep it in memory if possible.
  // libFuzzer may end the process without running exit handlers, so each run removes the
  // file it wrote.
  const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  quorbix::g_path = std::string(dir) + "/quorbix-scanner-fuzz-" + std::to_string(getpid());
  return 0;
}

// Input: four bytes that choose the request caps, then the document.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorbix;
  const size_t capBytes = size < 4 ? size : 4;
  const uint8_t* document = data + capBytes;
  const size_t documentSize = size - capBytes;
  // Every refill moves the unfinished token to the front, so tiny requests under a long
  // token take quadratic time: long documents get a floor under their caps.
  const int floor = static_cast<int>(documentSize / 64);
  std::vector<int> caps;
  for (size_t i = 0; i < capBytes; ++i) {
    int cap = data[i] < 0xF0 ? 1 + data[i] % 32 : 1 + (data[i] - 0xF0) * 512;
    caps.push_back(cap < floor ? floor + cap : cap);
  }

  FILE* file = fopen(g_path.c_str(), "wb");
  if (file == nullptr || fwrite(document, 1, documentSize, file) != documentSize) abort();
  fclose(file);
  const uint32_t fileSize = static_cast<uint32_t>(documentSize);

  HtmlReader html(Env::Default());
  ExpectSameScan(&html, caps, g_path.c_str(), fileSize);
  TextReader text(Env::Default());
  ExpectSameScan(&text, caps, g_path.c_str(), fileSize);

  MemoryReader memory(document, documentSize);
  std::vector<Token> scanned;
  Scan(&memory, caps, "memory", fileSize, &scanned);
  if (scanned != ReferenceTokens(document, documentSize)) abort();

  // The same bytes as UTF-8, in pieces that cut its characters anywhere.
  static const WordRules utf8 = WordRules::ForCodePage(65001);
  WordRules::SetCurrentForTesting(&utf8);
  const std::string blanked = BlankUtf8Separators(document, documentSize);
  Scan(&memory, caps, "memory", fileSize, &scanned);
  WordRules::SetCurrentForTesting(nullptr);
  if (scanned != ReferenceTokens(reinterpret_cast<const uint8_t*>(blanked.data()), blanked.size(),
                                 IsUtf8WordOrDigit)) {
    abort();
  }
  remove(g_path.c_str());
  return 0;
}
