#include "engine/readers/package_parts.h"

#include <cstring>

namespace quorbix {

namespace {

const char kPackageRelationships[] = "http://schemas.openxmlformats.org/package/2006/relationships";

// Hands the part's bytes to the parse while the text has room.
class ParseSink : public PartSink {
 public:
  ParseSink(XmlStream* stream, const PackageText& text) : stream_(stream), text_(text) {}
  bool Take(const char* data, size_t size) override {
    return stream_->Take(data, size) && !text_.Full();
  }

 private:
  XmlStream* stream_;
  const PackageText& text_;
};

class RelationshipsHandler : public XmlHandler {
 public:
  RelationshipsHandler(const std::string& folder, std::vector<Relationship>* out)
      : folder_(folder), out_(out) {}
  void OnStart(const XmlName& name, const XmlAttributes& attributes) override;
  void OnEnd(const XmlName&) override {}
  void OnText(const char*, size_t) override {}

 private:
  std::string folder_;
  std::vector<Relationship>* out_;
};

// The most relationships taken from one part; a real part has a few hundred at most.
constexpr size_t kMaxRelationships = 20000;

// target resolved against folder (which ends in '/' or is empty): a part name without
// a leading '/', its "." and ".." segments applied.
std::string Resolve(const std::string& folder, const char* target) {
  std::string path = target[0] == '/' ? std::string(target + 1) : folder + target;
  std::vector<std::string> segments;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string resolved;
  for (const std::string& segment : segments) {
    if (!resolved.empty()) resolved += '/';
    resolved += segment;
  }
  return resolved;
}

void RelationshipsHandler::OnStart(const XmlName& name, const XmlAttributes& attributes) {
  if (!name.Is(kPackageRelationships, "Relationship") || out_->size() >= kMaxRelationships) return;
  const char* id = attributes.Find("Id");
  const char* type = attributes.Find("Type");
  const char* target = attributes.Find("Target");
  const char* mode = attributes.Find("TargetMode");
  if (id == nullptr || type == nullptr || target == nullptr) return;
  if (mode != nullptr && strcmp(mode, "External") == 0) return;
  out_->push_back({id, type, Resolve(folder_, target)});
}

}  // namespace

bool IsOoxml(const XmlName& name, const OoxmlNamespace& space, const char* local) {
  return space.Holds(name) && strcmp(name.local, local) == 0;
}

const char* OoxmlAttribute(const XmlAttributes& attributes, const OoxmlNamespace& space,
                           const char* local) {
  return attributes.FindIn(space.transitional, space.strict, local);
}

PartRead ParsePart(ZipPackage* package, const std::string& name, XmlHandler* handler,
                   const PackageText& text) {
  XmlStream stream(handler);
  ParseSink sink(&stream, text);
  const PartStatus status = package->ReadPart(name, &sink);
  if (status == PartStatus::kMissing) return PartRead::kMissing;
  const XmlResult result = stream.Finish();
  if (result == XmlResult::kNoMemory) return PartRead::kNoMemory;
  if (text.Full()) return PartRead::kRead;
  if (status == PartStatus::kComplete && result == XmlResult::kComplete) return PartRead::kRead;
  return PartRead::kPartly;
}

std::vector<Relationship> ReadRelationships(ZipPackage* package, const std::string& source) {
  const size_t slash = source.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : source.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? source : source.substr(slash + 1);
  std::vector<Relationship> relationships;
  RelationshipsHandler handler(folder, &relationships);
  // Nothing is gathered from a relationships part, so no text can fill up.
  const PackageText none(0);
  ParsePart(package, folder + "_rels/" + file + ".rels", &handler, none);
  return relationships;
}

bool IsRelationship(const Relationship& relationship, const char* kind) {
  const std::string& type = relationship.type;
  const size_t slash = type.rfind('/');
  if (slash == std::string::npos || type.compare(slash + 1, std::string::npos, kind) != 0) {
    return false;
  }
  const std::string space = type.substr(0, slash);
  return space == kRelationshipsMl.transitional || space == kRelationshipsMl.strict;
}

}  // namespace quorbix
