// The readers' cost per byte of text they hand out, for the office formats against plain
// text (tools/bench.sh readers): each file is read whole by the reader of its format as
// the build picks it, again and again, and the fastest round counts; then read and
// scanned into its words as the build does, likewise.
//
//   reader_timer <rounds> <file>...
//     <file>  <bytes of text>  <MB of text a second, read>  <cost per byte against the
//     first file, read>  <MB a second, read and scanned>  <cost per byte against the first
//     file, read and scanned>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/process_clock.h"
#include "engine/indexing/document_words.h"
#include "engine/indexing/word_scanner.h"
#include "engine/platform/env.h"
#include "engine/readers/document_types.h"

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
    const double cost = best / static_cast<double>(bytes);
    const double scanCost = bestScan / static_cast<double>(bytes);
    if (i == 2) {
      firstCost = cost;
      firstScanCost = scanCost;
    }
    std::printf("%s\t%ld\t%.1f\t%.2f\t%.1f\t%.2f\n", argv[i], bytes, bytes / best / 1e6,
                cost / firstCost, bytes / bestScan / 1e6, scanCost / firstScanCost);
  }
  return 0;
}
