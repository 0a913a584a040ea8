// The readers' cost per byte of text they hand out, for the office formats against plain
// text (tools/bench.sh readers): each file is read whole by the reader of its format as
// the build picks it, again and again, and the fastest round counts; then read and
// scanned into its words as the build does, likewise. For a zip package, the last figure
// is what no reader built on expat can go below: every XML part inflated and parsed by
// expat alone, with no handler and no namespace processing.
//
//   reader_timer <rounds> <file>...
//     <file>  <bytes of text>  <MB of text a second, read>  <cost per byte against the
//     first file, read>  <MB a second, read and scanned>  <cost per byte against the first
//     file, read and scanned>  <inflating and parsing the XML parts alone, cost per byte of
//     text against the first file read and scanned, or "-">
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
  double firstCost = 0;
  double firstScanCost = 0;
  Tokenizer tokenizer;
  DocumentWords words;
  for (int i = 2; i < argc; ++i) {
    const DocumentType type = ClassifyFile(argv[i], kTextMask | kWordMask | kHtmlMask | kSheetsMask);
    std::unique_ptr<TokenCounter> reader = NewTokenCounter(type, Env::Default());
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
    const double cost = best / static_cast<double>(bytes);
    const double scanCost = bestScan / static_cast<double>(bytes);
    if (i == 2) {
      firstCost = cost;
      firstScanCost = scanCost;
    }
    std::printf("%s\t%ld\t%.1f\t%.2f\t%.1f\t%.2f\t", argv[i], bytes, bytes / best / 1e6,
                cost / firstCost, bytes / bestScan / 1e6, scanCost / firstScanCost);
    if (bestAlone < 0) {
      std::printf("-\n");
    } else {
      std::printf("%.2f\n", bestAlone / static_cast<double>(bytes) / firstScanCost);
    }
  }
  return 0;
}
