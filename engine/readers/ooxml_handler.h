// The part of every Office Open XML text handler that is the same for all: subtrees it
// passes over whole, and alternative content (markup compatibility), of which only the
// first choice is read, so that content saved twice for older programs counts once.
#pragma once

#include <vector>

#include "engine/readers/xml_stream.h"

namespace quorbix {

class OoxmlHandler : public XmlHandler {
 public:
  void OnStart(const XmlName& name, const XmlAttributes& attributes) final;
  void OnEnd(const XmlName& name) final;
  void OnText(const char* text, size_t length) final;

 protected:
  ~OoxmlHandler() = default;
  // An element that is read begins; true to pass over it and all it holds.
  virtual bool Start(const XmlName& name, const XmlAttributes& attributes) = 0;
  // An element that was read ends.
  virtual void End(const XmlName& name) = 0;
  // Character data outside the passed-over subtrees.
  virtual void Text(const char* text, size_t length) = 0;

 private:
  // Whether the element of the markup compatibility namespace, a part of alternative
  // content, is to be passed over.
  bool AlternativeToSkip(const XmlName& name);

  size_t skipDepth_ = 0;  // open elements of the subtree passed over, 0 when reading
  // For each open mc:AlternateContent, whether one of its choices has been read.
  std::vector<bool> alternatives_;
};

}  // namespace quorbix
