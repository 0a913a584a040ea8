// The manifest of an OpenDocument package, read for one fact: whether any of its parts
// is encrypted (an entry with encryption data), which makes the document unreadable
// without its password.
#pragma once

#include "engine/readers/xml_stream.h"

namespace quorbix {

class OpenDocumentManifest : public XmlHandler {
 public:
  void OnStart(const XmlName& name, const XmlAttributes& attributes) override;
  void OnEnd(const XmlName&) override {}
  void OnText(const char*, size_t) override {}
  // Whether the manifest lists encryption data.
  bool Encrypted() const { return encrypted_; }

 private:
  bool encrypted_ = false;
};

}  // namespace quorbix
