// The XML stream, which resolves namespaces itself, against expat's own namespace
// processing. The first byte of an input chooses the size of the pieces the document
// arrives in; the rest is the document. Where expat accepts the document, the stream must
// hand over the same elements, attributes and text and accept it too; where expat refuses
// it, the stream must have handed over at least what expat did before refusing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/xml_events.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorbix::testing;
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 64;
  const std::string document(reinterpret_cast<const char*>(data) + 1, size - 1);
  const XmlEvents expected = ExpatNamespaceEvents(document, piece);
  const XmlEvents got = StreamEvents(document, piece);
  if (expected.complete) {
    if (!got.complete || got.events != expected.events) abort();
  } else if (got.events.compare(0, expected.events.size(), expected.events) != 0) {
    abort();
  }
  return 0;
}
