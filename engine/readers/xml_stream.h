// One XML part parsed as it streams in (expat, with the namespaces resolved by
// XmlNamespaces), for the readers of office documents. No DTD is read: a document type
// declaration ends the parse there, so no entity is ever declared, and no external entity
// is loaded. Expat's limits on entity expansion are set all the same.
#pragma once

#include <cstddef>

#include "engine/readers/xml_namespaces.h"
#include "engine/readers/zip_package.h"

namespace quorbix {

// What a parse hands over.
class XmlHandler {
 public:
  // An element begins.
  virtual void OnStart(const XmlName& name, const XmlAttributes& attributes) = 0;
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

 private:
  static void Start(void* self, const char* name, const char** attributes);
  static void End(void* self, const char* name);
  static void Characters(void* self, const char* text, int length);
  static void Doctype(void* self, const char*, const char*, const char*, int);
  static void Instruction(void* self, const char* target, const char* data);
  // Ends the parse here as not well formed.
  void Break();
  bool Fail(bool broken);

  XmlHandler* handler_;
  XmlNamespaces namespaces_;
  void* parser_ = nullptr;  // expat's XML_Parser
  bool ended_ = false;
  bool stopped_ = false;
  bool broken_ = false;
};

}  // namespace quorbix
