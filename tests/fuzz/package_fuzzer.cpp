// Office packages through the office reader: the first byte of an input chooses the kind
// of package it is read as, the rest is the file. Whatever the bytes, the reader must
// give text within the limit and without control bytes, or refuse the file, and never
// read out of bounds; a second reading of the same file must give the same text.
#include <cstdint>
#include <string>

#include "engine/platform/env.h"
#include "engine/readers/office_reader.h"
#include "tests/fuzz/fuzz_files.h"

namespace quorbix {
namespace {

std::string ReadAll(OfficeReader* reader, const std::string& path, HRESULT* result) {
  *result = reader->OpenDocument(path.c_str(), 0, 0);
  std::string text;
  char chunk[4096];
  for (int got; (got = reader->ReadText(chunk, sizeof(chunk))) > 0;) text.append(chunk, got);
  if (SUCCEEDED(*result)) reader->CloseDocument();
  return text;
}

}  // namespace
}  // namespace quorbix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorbix;
  if (size == 0) return 0;
  static const std::string path = fuzzing::MakeScratchDir("package") + "/input.pkg";
  const PackageKind kinds[] = {PackageKind::kWordprocessing, PackageKind::kSpreadsheet,
                               PackageKind::kPresentation, PackageKind::kOpenDocumentText,
                               PackageKind::kOpenDocumentOther};
  const PackageKind kind = kinds[data[0] % 5];
  if (!fuzzing::WriteFile(path, std::string(reinterpret_cast<const char*>(data) + 1, size - 1))) {
    abort();
  }
  OfficeReader reader(Env::Default(), kind);
  HRESULT first = S_OK;
  const std::string text = ReadAll(&reader, path, &first);
  if (FAILED(first) && !text.empty()) abort();  // a refused document hands out nothing
  if (text.size() > OfficeReader::kTextLimit) abort();
  for (unsigned char c : text) {
    if (c < 0x20) abort();
  }
  HRESULT second = S_OK;
  if (ReadAll(&reader, path, &second) != text || second != first) abort();
  return 0;
}
