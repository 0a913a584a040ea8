// The events of an XML parse written out as one string, for comparing the readers' stream
// (which resolves namespaces itself) with expat's own namespace processing: elements as
// "<{uri}local {uri}attribute=value ...>" and "</{uri}local>", character data as it is
// (adjacent pieces joined), and how the parse ended.
#pragma once

#include <cstddef>
#include <string>

namespace quorbix {
namespace testing {

struct XmlEvents {
  std::string events;
  bool complete = false;  // the whole document was parsed
};

// The events of the readers' XmlStream, the document fed in pieces of piece bytes.
XmlEvents StreamEvents(const std::string& document, size_t piece);
// The events of expat's namespace-aware parser on the same document.
XmlEvents ExpatNamespaceEvents(const std::string& document, size_t piece);

}  // namespace testing
}  // namespace quorbix
