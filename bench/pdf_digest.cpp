// What the PDF reader gives for each file, in a line a file, so that two builds of the
// reader can be compared on the same files (bench/pdf_differential.py): a change meant
// only to make the reader faster must give the same lines.
//
//   pdf_digest <file>...
//     <file>  <what opening it found>  <bytes of text in the ANSI code page>  <FNV-1a
//     of those bytes, 64 bits, hexadecimal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/readers/pdf_document.h"
#include "engine/readers/pdf_reader.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    const int opened = static_cast<int>(quorbix::PdfReader::AnsiText(file, &text));
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    std::printf("%s\t%d\t%zu\t%016llx\n", argv[i], opened, text.size(),
                static_cast<unsigned long long>(hash));
  }
  return 0;
}
