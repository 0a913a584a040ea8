// Fuzz target of the compact font programs' encodings: any bytes as the program, and every
// name read within the length of a glyph name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/readers/pdf_cff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string names[256];
  if (!quorbix::ReadCffEncoding(std::string(reinterpret_cast<const char*>(data), size), names)) {
    return 0;
  }
  for (const std::string& name : names) {
    if (name.size() > 63) abort();
  }
  return 0;
}
