// Word documents through the Word reader and the scanner, with Word played by the
// native stand-in. The first byte of an input chooses how the stand-in treats the
// document (its marks and how it takes the settings); the rest is the document, whose
// bytes the stand-in serves as its text. The reader's tokens must be those of the same
// text with every control character turned into a space, a protected or refused
// document must fail without a prompt, and no macro may run where Word took the
// settings.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/indexing/word_scanner.h"
#include "engine/readers/word_reader.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/support/word_standin/native_word_standin.h"

namespace quorbix {
namespace {

using Tokens = std::vector<std::pair<int32_t, std::string>>;

// The Word reader, keeping every token it is handed.
class RecordingWordReader : public WordReader {
 public:
  int SetToken(int32_t kind, const char* text) override {
    tokens.emplace_back(kind, text);
    return WordReader::SetToken(kind, text);
  }
  Tokens tokens;
};

// Hands out text held in memory and keeps every token.
class MemoryReader : public DocumentReader {
 public:
  explicit MemoryReader(std::string text) : text_(std::move(text)) {}
  HRESULT OpenDocument(const char*, uint32_t, uint32_t) override { return S_OK; }
  HRESULT CloseDocument() override { return S_OK; }
  int ReadText(char* buffer, int maxChars) override {
    size_t n = std::min(text_.size() - position_, static_cast<size_t>(maxChars));
    text_.copy(buffer, n, position_);
    position_ += n;
    return static_cast<int>(n);
  }
  int SetToken(int32_t kind, const char* text) override {
    tokens.emplace_back(kind, text);
    return DocumentReader::SetToken(kind, text);
  }
  Tokens tokens;

 private:
  std::string text_;
  size_t position_ = 0;
};

// Scans one document through reader; false when it could not be opened.
bool Scan(DocumentReader* reader, const char* path, uint32_t size) {
  static Tokenizer scanner;  // its buffer serves every document, as in a build
  if (FAILED(scanner.BeginDocument(reader, path, 0, size))) return false;
  int step;
  while ((step = scanner.NextToken()) == 1) {
  }
  scanner.EndDocument();
  if (step != 0) abort();  // a document of at most the input's size always fits
  return true;
}

testing::NativeWordStandin* g_standin = nullptr;
std::string g_path;

}  // namespace
}  // namespace quorbix

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace quorbix;
  g_path = fuzzing::MakeScratchDir("word-fuzz") + "/document.doc";
  g_standin = new testing::NativeWordStandin();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorbix;
  if (size == 0) return 0;
  const int marks = data[0] & 0x0F;
  const int settings = (data[0] >> 4) % 3;
  std::string document(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!fuzzing::WriteFile(g_path, document)) abort();
  g_standin->Reset();
  g_standin->Mark("document.doc", marks);
  g_standin->Settings(settings);

  const bool refused = (marks & (kStandinRefused | kStandinPassword | kStandinWritePassword)) != 0;
  std::string expected = document;
  for (char& c : expected) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  MemoryReader plain(expected);
  Scan(&plain, "memory", static_cast<uint32_t>(expected.size()));
  {
    RecordingWordReader reader;
    for (int round = 0; round < 2; ++round) {  // one Word serves both
      reader.tokens.clear();
      bool opened = Scan(&reader, g_path.c_str(), static_cast<uint32_t>(document.size()));
      if (opened == refused) abort();
      if (opened && reader.tokens != plain.tokens) abort();
    }
  }
  WordStandinCounters counts = g_standin->Counts();
  if (counts.starts != 1 || counts.quits != 1 || counts.live != 0 || counts.prompts != 0) abort();
  if (settings == kStandinSettingsTaken && counts.macrosRun != 0) abort();
  if (counts.opens != (refused ? 0 : 2) || counts.closes != counts.opens) abort();
  return 0;
}
