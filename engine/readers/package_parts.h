// What the readers of Office Open XML and OpenDocument packages share: parsing one part
// into a handler while the text has room, and the relationships of Office Open XML parts
// (which part is the main document, which its headers, slides, sheets).
#pragma once

#include <string>
#include <vector>

#include "engine/readers/package_text.h"
#include "engine/readers/xml_stream.h"
#include "engine/readers/zip_package.h"

namespace quorbix {

// The namespaces of Office Open XML, each in its Transitional and its Strict form.
// Constants the compiler sees, so that a name's namespace is told by its length at once.
struct OoxmlNamespace {
  const char* transitional;
  const char* strict;

  // Whether name is in either form.
  bool Holds(const XmlName& name) const { return name.In(transitional) || name.In(strict); }
};
inline constexpr OoxmlNamespace kWordprocessingMl = {
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
    "http://purl.oclc.org/ooxml/wordprocessingml/main"};
inline constexpr OoxmlNamespace kSpreadsheetMl = {
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "http://purl.oclc.org/ooxml/spreadsheetml/main"};
inline constexpr OoxmlNamespace kPresentationMl = {
    "http://schemas.openxmlformats.org/presentationml/2006/main",
    "http://purl.oclc.org/ooxml/presentationml/main"};
inline constexpr OoxmlNamespace kDrawingMl = {
    "http://schemas.openxmlformats.org/drawingml/2006/main",
    "http://purl.oclc.org/ooxml/drawingml/main"};
inline constexpr OoxmlNamespace kRelationshipsMl = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "http://purl.oclc.org/ooxml/officeDocument/relationships"};
// The markup compatibility namespace (one form only).
inline constexpr char kMarkupCompatibility[] =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";

// Whether name is local in either form of the namespace.
bool IsOoxml(const XmlName& name, const OoxmlNamespace& space, const char* local);
// The attribute local in either form of the namespace, or null.
const char* OoxmlAttribute(const XmlAttributes& attributes, const OoxmlNamespace& space,
                           const char* local);

// One relationship of a part: its id, its type and the part it targets.
struct Relationship {
  std::string id;
  std::string type;
  std::string target;  // the part name, resolved from the source part's folder
};

// How reading a part went, for the count of documents not read.
enum class PartRead {
  kRead,    // read whole, or up to the text's limit
  kPartly,  // damaged or capped part way: what came before it was read
  kMissing,
  kNoMemory,
};

// Parses the part name of package into handler, stopping when text is full.
PartRead ParsePart(ZipPackage* package, const std::string& name, XmlHandler* handler,
                   const PackageText& text);

// The relationships of the part source ("" for the package itself), in the order the
// relationships part lists them; external targets are left out. Empty when there is none.
std::vector<Relationship> ReadRelationships(ZipPackage* package, const std::string& source);

// Whether a relationship's type is the one whose last segment is kind ("officeDocument",
// "header"), in either namespace.
bool IsRelationship(const Relationship& relationship, const char* kind);

}  // namespace quorbix
