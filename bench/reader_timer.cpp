// The readers' cost per byte of text they hand out (tools/bench.sh readers): each file is
// read whole by the reader of its format as the build picks it, again and again, and the
// fastest round counts; then read and scanned into its words as the build does, likewise.
// For a zip package, the last figure is what no reader built on expat can go below: every
// XML part inflated and parsed by expat alone, with no handler and no namespace
// processing. The caller sets each file against its plain text peer from the same run.
//
//   reader_timer <rounds> <file>...
//     <file>  <bytes of text>  <seconds, read>  <seconds, read and scanned>  <seconds,
//     inflating and parsing the XML parts alone, or "-">
//     or <file>  not read | no reader
#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/process_clock.h"
#include "engine/indexing/document_words.h"
#include "engine/indexing/word_scanner.h"
#include "engine/platform/env.h"
#include "engine/readers/document_types.h"
#include "engine/readers/zip_package.h"

namespace {

// Reads path whole with reader; the bytes of text it gave, or -1 when it could not open it.
long ReadWhole(quorbix::DocumentReader* reader, const char* path) {
  if (FAILED(reader->OpenDocument(path, 0, 0))) return -1;
  static std::vector<char> buffer(1 << 16);
  long total = 0;
  for (int got; (got = reader->ReadText(buffer.data(), static_cast<int>(buffer.size()))) > 0;) {
    total += got;
  }
  reader->CloseDocument();
  return total;
}

// Parses a part with expat alone.
class BareParse : public quorbix::PartSink {
 public:
  BareParse() : parser_(XML_ParserCreate(nullptr)) {}
  ~BareParse() { XML_ParserFree(parser_); }
  BareParse(const BareParse&) = delete;
  BareParse& operator=(const BareParse&) = delete;
  bool Take(const char* data, size_t size) override {
    return XML_Parse(parser_, data, static_cast<int>(size), XML_FALSE) == XML_STATUS_OK;
  }

 private:
  XML_Parser parser_;
};

// Seconds to open the package at path and inflate and parse each of its XML parts with
// expat alone; -1 when it is no zip package.
double ParseAlone(const char* path) {
  using namespace quorbix;
  const double start = bench::WallSeconds();
  ZipPackage package;
  if (package.Open(Env::Default(), path, ZipLimits()) != ZipStatus::kOk) return -1;
  for (const std::string& name : package.PartNames()) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || (name.compare(dot, std::string::npos, ".xml") != 0 &&
                                      name.compare(dot, std::string::npos, ".rels") != 0)) {
      continue;
    }
    BareParse parse;
    package.ReadPart(name, &parse);
  }
  return bench::WallSeconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorbix;
  if (argc < 3) {
    std::fprintf(stderr, "usage: reader_timer <rounds> <file>...\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  const int32_t every = kTextMask | kWordMask | kHtmlMask | kSheetsMask | kPdfMask;
  Tokenizer tokenizer;
  DocumentWords words;
  for (int i = 2; i < argc; ++i) {
    std::unique_ptr<TokenCounter> reader = NewTokenCounter(ClassifyFile(argv[i], every), Env::Default());
    if (reader == nullptr) {
      std::printf("%s\tno reader\n", argv[i]);
      continue;
    }
    long bytes = 0;
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
      const double start = bench::WallSeconds();
      bytes = ReadWhole(reader->AsReader(), argv[i]);
      const double seconds = bench::WallSeconds() - start;
      if (seconds < best) best = seconds;
    }
    if (bytes <= 0) {
      std::printf("%s\tnot read\n", argv[i]);
      continue;
    }
    double bestScan = 1e30;
    for (int round = 0; round < rounds; ++round) {
      const double start = bench::WallSeconds();
      words.Read(&tokenizer, reader.get(), argv[i], 0, 0);
      const double seconds = bench::WallSeconds() - start;
      if (seconds < bestScan) bestScan = seconds;
    }
    double bestAlone = 1e30;
    for (int round = 0; round < rounds; ++round) {
      const double seconds = ParseAlone(argv[i]);
      if (seconds < bestAlone) bestAlone = seconds;
    }
    std::printf("%s\t%ld\t%.6f\t%.6f\t", argv[i], bytes, best, bestScan);
    if (bestAlone < 0) {
      std::printf("-\n");
    } else {
      std::printf("%.6f\n", bestAlone);
    }
    std::fflush(stdout);
  }
  return 0;
}
