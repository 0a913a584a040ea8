// Throughput of the word scanner on English-like text held in memory, and of the HTML,
// text, Word and RTF readers feeding it from a file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/indexing/word_scanner.h"
#include "engine/readers/document_limits.h"
#include "engine/readers/html_reader.h"
#include "engine/readers/rtf_reader.h"
#include "engine/readers/text_reader.h"
#include "engine/readers/word_binary_reader.h"
#include "tests/readers/word_document_builder.h"

namespace quorbix {
namespace {

constexpr size_t kTextBytes = 4 << 20;

// English words, most frequent first: function words, then content words of the kind
// office documents hold, a few with accents, contractions and abbreviations.
// clang-format off
const char* const kWords[] = {
    "the", "of", "and", "to", "a", "in", "is", "it", "you", "that", "he", "was", "for", "on",
    "are", "with", "as", "I", "his", "they", "be", "at", "one", "have", "this", "from", "or",
    "had", "by", "not", "word", "but", "what", "some", "we", "can", "out", "other", "were", "all",
    "there", "when", "up", "use", "your", "how", "said", "an", "each", "she", "which", "do",
    "their", "time", "if", "will", "way", "about", "many", "then", "them", "write", "would",
    "like", "so", "these", "her", "long", "make", "thing", "see", "him", "two", "has", "look",
    "more", "day", "could", "go", "come", "did", "number", "sound", "no", "most", "people", "my",
    "over", "know", "water", "than", "call", "first", "who", "may", "down", "side", "been", "now",
    "find", "document", "search", "index", "report", "meeting", "budget", "project", "customer",
    "quarterly", "results", "analysis", "system", "question", "answer", "company", "government",
    "development", "information", "between", "important", "through", "without", "everything",
    "business", "service", "product", "market", "office", "manager", "department", "research",
    "program", "problem", "process", "support", "network", "computer", "software", "hardware",
    "security", "account", "payment", "invoice", "contract", "schedule", "deadline", "experience",
    "knowledge", "community", "education", "environment", "history", "language", "literature",
    "science", "technology", "university", "student", "teacher", "hospital", "medicine",
    "patient", "doctor", "treatment", "because", "although", "however", "therefore", "several",
    "different", "another", "available", "possible", "necessary", "following", "previous",
    "current", "general", "special", "particular", "personal", "national", "international",
    "increase", "decrease", "provide", "receive", "require", "include", "consider", "continue",
    "remember", "understand", "describe", "discuss", "explain", "prepare", "complete", "approve",
    "morning", "evening", "weekend", "yesterday", "tomorrow", "January", "February", "September",
    "December", "Monday", "Friday", "London", "Paris", "Berlin", "Washington", "Stockholm",
    "Microsoft", "Windows", "caf\xE9", "na\xEFve", "r\xE9sum\xE9", "M\xFCller",
    "fa\xE7\x61\x64\x65", "Z\xFCrich", "K\xF6ln", "don't", "it's", "we're", "isn't", "e-mail",
    "well-known", "follow-up", "U.S.", "Mr.", "Dr.", "etc.",
};
// clang-format on

// Pseudo-random English-like prose: sentences of common words (frequent words more often),
// with commas, numbers, prices, percentages, decimals and line breaks.
std::string EnglishLikeText(size_t bytes) {
  std::mt19937 random(20240611);
  const size_t wordCount = sizeof(kWords) / sizeof(kWords[0]);
  std::vector<double> weights;
  // Zipf-like: the ten most frequent words make about a fifth of the text, as in English.
  for (size_t i = 0; i < wordCount; ++i) weights.push_back(1.0 / static_cast<double>(i + 10));
  std::discrete_distribution<size_t> pickWord(weights.begin(), weights.end());
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> sentenceLength(4, 22);
  std::string text;
  text.reserve(bytes + 256);
  size_t lineStart = 0;
  while (text.size() < bytes) {
    int length = sentenceLength(random);
    for (int w = 0; w < length; ++w) {
      int roll = percent(random);
      std::string word;
      if (roll < 3) {
        word = std::to_string(1900 + percent(random) * 3);
      } else if (roll < 4) {
        word = "$" + std::to_string(percent(random) * 10 + 5);
      } else if (roll < 5) {
        word = std::to_string(percent(random)) + "." + std::to_string(percent(random));
      } else if (roll < 6) {
        word = std::to_string(percent(random)) + "%";
      } else {
        word = kWords[pickWord(random)];
        if (w == 0 && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 32);
      }
      text += word;
      if (w + 1 == length) {
        text += percent(random) < 85 ? ". " : (percent(random) < 50 ? "? " : "! ");
      } else if (percent(random) < 8) {
        text += ", ";
      } else {
        text += ' ';
      }
      if (text.size() - lineStart > 72) {
        text.back() = '\n';
        lineStart = text.size();
      }
    }
    if (percent(random) < 12) text += '\n';
  }
  return text;
}

// The same prose as an HTML page: paragraphs, markup, links, entities and comments.
std::string EnglishLikeHtml(const std::string& text) {
  std::string html =
      "<!DOCTYPE html>\n<html><head><title>Report</title>\n"
      "<meta charset=\"windows-1252\"></head>\n<body>\n<p>";
  size_t sentences = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' && i + 1 < text.size() && text[i + 1] == '\n') {
      html += "</p>\n<!-- section break -->\n<p class=\"body\">";
      ++i;
    } else if (c == '.' && i + 1 < text.size() && text[i + 1] == ' ') {
      ++sentences;
      if (sentences % 7 == 0) {
        html += ". <a href=\"http://example.com/docs/page.html\">see caf&eacute; &amp; more</a>";
      } else if (sentences % 5 == 0) {
        html += ". <b>Note</b> &nbsp;";
      } else {
        html += '.';
      }
    } else {
      html += c;
    }
  }
  html += "</p>\n</body></html>\n";
  return html;
}

// Hands out text held in memory, as much as the scanner asks for.
class MemoryReader : public DocumentReader {
 public:
  explicit MemoryReader(const std::string& text) : text_(text) {}
  HRESULT OpenDocument(const char*, uint32_t, uint32_t) override {
    position_ = 0;
    return S_OK;
  }
  HRESULT CloseDocument() override { return S_OK; }
  int ReadText(char* buffer, int maxChars) override {
    size_t n = std::min(text_.size() - position_, static_cast<size_t>(maxChars));
    memcpy(buffer, text_.data() + position_, n);
    position_ += n;
    return static_cast<int>(n);
  }

 private:
  const std::string& text_;
  size_t position_ = 0;
};

// Counts tokens instead of copying them: the automaton and buffering alone.
class CountingReader : public MemoryReader {
 public:
  using MemoryReader::MemoryReader;
  int SetToken(int32_t, const char* text) override {
    benchmark::DoNotOptimize(text);
    return 1;
  }
};

const std::string& Text() {
  static const std::string text = EnglishLikeText(kTextBytes);
  return text;
}

// A file holding bytes for the life of the process.
class BenchFile {
 public:
  BenchFile(const std::string& name, const std::string& bytes)
      : path_((std::filesystem::temp_directory_path() / name).string()), size_(bytes.size()) {
    FILE* file = fopen(path_.c_str(), "wb");
    if (file == nullptr || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
      fprintf(stderr, "cannot write %s\n", path_.c_str());
      abort();
    }
    fclose(file);
  }
  ~BenchFile() { std::remove(path_.c_str()); }
  const char* Path() const { return path_.c_str(); }
  uint32_t Size() const { return static_cast<uint32_t>(size_); }

 private:
  std::string path_;
  size_t size_;
};

// Scans one document to its end; the number of tokens.
int64_t ScanDocument(DocumentReader* reader, const char* path, uint32_t size) {
  static Tokenizer scanner;  // its buffer serves every document, as in a build
  if (FAILED(scanner.BeginDocument(reader, path, 0, size))) abort();
  int64_t tokens = 0;
  while (scanner.NextToken() != 0) ++tokens;
  scanner.EndDocument();
  return tokens;
}

void Report(benchmark::State& state, size_t bytes, int64_t tokensPerDocument) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["tokens"] = benchmark::Counter(
      static_cast<double>(tokensPerDocument) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  state.counters["bytes_per_token"] =
      static_cast<double>(bytes) /
      static_cast<double>(tokensPerDocument > 0 ? tokensPerDocument : 1);
}

// The scanner as the index build uses it: each token copied into the reader.
void BM_ScanText(benchmark::State& state) {
  MemoryReader reader(Text());
  int64_t tokens = 0;
  for (auto _ : state) tokens = ScanDocument(&reader, "memory", 0);
  Report(state, Text().size(), tokens);
}
BENCHMARK(BM_ScanText)->Unit(benchmark::kMillisecond);

// The automaton and its buffer, without the token copy.
void BM_ScanTextWithoutTokenCopy(benchmark::State& state) {
  CountingReader reader(Text());
  int64_t tokens = 0;
  for (auto _ : state) tokens = ScanDocument(&reader, "memory", 0);
  Report(state, Text().size(), tokens);
}
BENCHMARK(BM_ScanTextWithoutTokenCopy)->Unit(benchmark::kMillisecond);

// A text file through TextReader's text-mode stream.
void BM_ScanTextFile(benchmark::State& state) {
  static const BenchFile file("quorbix-bench-text.txt", Text());
  TextReader reader;
  int64_t tokens = 0;
  for (auto _ : state) tokens = ScanDocument(&reader, file.Path(), file.Size());
  Report(state, file.Size(), tokens);
}
BENCHMARK(BM_ScanTextFile)->Unit(benchmark::kMillisecond);

// An HTML page through HtmlReader: one read of the file, then the filter.
void BM_ScanHtmlFile(benchmark::State& state) {
  static const BenchFile file("quorbix-bench-page.htm", EnglishLikeHtml(Text()));
  HtmlReader reader;
  int64_t tokens = 0;
  for (auto _ : state) tokens = ScanDocument(&reader, file.Path(), file.Size());
  Report(state, file.Size(), tokens);
}
BENCHMARK(BM_ScanHtmlFile)->Unit(benchmark::kMillisecond);

// The Word and RTF readers against the text reader over the same prose, below the cap on
// the text taken from one document, each reported per byte of that text.
const std::string& OfficeText() {
  static const std::string text = Text().substr(0, kMaxTakenText - 4096);
  return text;
}

// The prose as a Word document of one piece: 8-bit, or 16-bit characters.
std::string WordFile(bool compressed) {
  testing::WordDocumentLayout layout;
  std::u16string units;
  for (char c : OfficeText()) units.push_back(c == '\n' ? u'\r' : static_cast<unsigned char>(c));
  layout.pieces.push_back({units, compressed});
  return testing::BuildWordFile(layout);
}

// The prose as RTF: a font table and a style sheet, a paragraph a line, bytes beyond ASCII
// escaped, some runs in bold.
std::string RtfFile() {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
      "{\\stylesheet{\\s0 Normal;}}\n\\pard\\plain\\f0\\fs24 ";
  static const char kHex[] = "0123456789abcdef";
  size_t words = 0;
  for (char c : OfficeText()) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      rtf += "\\par\n";
    } else if (c == '\\' || c == '{' || c == '}') {
      rtf += '\\';
      rtf += c;
    } else if (byte >= 0x80) {
      rtf += "\\'";
      rtf += kHex[byte >> 4];
      rtf += kHex[byte & 15];
    } else if (c == ' ' && ++words % 9 == 0) {
      rtf += words % 18 == 9 ? " {\\b " : "} ";
    } else {
      rtf += c;
    }
  }
  return rtf + "}}\n";
}

void ScanFile(benchmark::State& state, DocumentReader* reader, const BenchFile& file) {
  int64_t tokens = 0;
  for (auto _ : state) tokens = ScanDocument(reader, file.Path(), file.Size());
  Report(state, OfficeText().size(), tokens);
}

void BM_ScanOfficeTextAsText(benchmark::State& state) {
  static const BenchFile file("quorbix-bench-office.txt", OfficeText());
  TextReader reader;
  ScanFile(state, &reader, file);
}
BENCHMARK(BM_ScanOfficeTextAsText)->Unit(benchmark::kMillisecond);

void BM_ScanOfficeTextAsWord8Bit(benchmark::State& state) {
  static const BenchFile file("quorbix-bench-office8.doc", WordFile(true));
  WordBinaryReader reader(nullptr);
  ScanFile(state, &reader, file);
}
BENCHMARK(BM_ScanOfficeTextAsWord8Bit)->Unit(benchmark::kMillisecond);

void BM_ScanOfficeTextAsWord16Bit(benchmark::State& state) {
  static const BenchFile file("quorbix-bench-office16.doc", WordFile(false));
  WordBinaryReader reader(nullptr);
  ScanFile(state, &reader, file);
}
BENCHMARK(BM_ScanOfficeTextAsWord16Bit)->Unit(benchmark::kMillisecond);

void BM_ScanOfficeTextAsRtf(benchmark::State& state) {
  static const BenchFile file("quorbix-bench-office.rtf", RtfFile());
  RtfReader reader;
  ScanFile(state, &reader, file);
}
BENCHMARK(BM_ScanOfficeTextAsRtf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorbix
