#include "engine/readers/open_document_manifest.h"

namespace quorbix {

void OpenDocumentManifest::OnStart(const XmlName& name, const XmlAttributes& /*attributes*/) {
  if (name.Is("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0", "encryption-data")) {
    encrypted_ = true;
  }
}

}  // namespace quorbix
