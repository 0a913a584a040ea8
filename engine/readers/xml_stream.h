// One XML part parsed as it streams in (expat, namespace-aware), for the readers of
// office documents. No DTD is read: a document type declaration ends the parse there, so
// no entity is ever declared, and no external entity is loaded. Expat's limits on entity
// expansion are set all the same.
#pragma once

#include <cstddef>

#include "engine/readers/zip_package.h"

namespace quorbix {

// An element's name: its namespace (empty when it has none) and its local name.
struct XmlName {
  const char* uri;
  size_t uriLength;
  const char* local;

  // Whether the namespace is uri.
  bool In(const char* namespaceUri) const;
  // Whether the namespace is uri and the local name is name.
  bool Is(const char* namespaceUri, const char* name) const;
};

// What a parse hands over.
class XmlHandler {
 public:
  // An element begins; attributes alternate names ("namespace local", or the plain local
  // name) and values, ending with a null.
  virtual void OnStart(const XmlName& name, const char** attributes) = 0;
  virtual void OnEnd(const XmlName& name) = 0;
  // Character data in UTF-8, in pieces of any size.
  virtual void OnText(const char* text, size_t length) = 0;

 protected:
  ~XmlHandler() = default;
};

enum class XmlResult {
  kComplete,  // the whole document was parsed
  kStopped,   // the handler stopped it
  kBroken,  // not well formed (or cut short, or holding a DTD): what came before it was handed over
  kNoMemory,
};

class XmlStream : public PartSink {
 public:
  explicit XmlStream(XmlHandler* handler);
  // Frees the parser.
  ~XmlStream();
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;

  // Parses the next size bytes of the document; false once the parse has ended.
  bool Take(const char* data, size_t size) override;
  // Ends the document after its last bytes and says how the parse went.
  XmlResult Finish();
  // Ends the parse at the current element (for a handler that has what it wants).
  void Stop();

  // The value of the attribute whose local name is local, or null.
  static const char* Attribute(const char** attributes, const char* local);

 private:
  static void Start(void* self, const char* name, const char** attributes);
  static void End(void* self, const char* name);
  static void Characters(void* self, const char* text, int length);
  static void Doctype(void* self, const char*, const char*, const char*, int);
  bool Fail(bool broken);

  XmlHandler* handler_;
  void* parser_ = nullptr;  // expat's XML_Parser
  bool ended_ = false;
  bool stopped_ = false;
  bool broken_ = false;
};

}  // namespace quorbix
