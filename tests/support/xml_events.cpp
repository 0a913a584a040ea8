#include "tests/support/xml_events.h"

#include <expat.h>

#include <algorithm>
#include <cstring>

#include "engine/readers/xml_stream.h"

namespace quorbix {
namespace testing {

namespace {

void AppendName(const char* uri, size_t uriLength, const char* local, std::string* out) {
  out->append("{").append(uri, uriLength).append("}").append(local);
}

class Recorder : public XmlHandler {
 public:
  explicit Recorder(std::string* out) : out_(out) {}
  void OnStart(const XmlName& name, const XmlAttributes& attributes) override {
    out_->append("<");
    AppendName(name.uri, name.uriLength, name.local, out_);
    attributes.ForEach([this](const XmlName& attribute, const char* value) {
      out_->append(" ");
      AppendName(attribute.uri, attribute.uriLength, attribute.local, out_);
      out_->append("=").append(value);
      return true;
    });
    out_->append(">");
  }
  void OnEnd(const XmlName& name) override {
    out_->append("</");
    AppendName(name.uri, name.uriLength, name.local, out_);
    out_->append(">");
  }
  void OnText(const char* text, size_t length) override { out_->append(text, length); }

 private:
  std::string* out_;
};

// expat's expanded names: "uri local", or the local name alone.
void AppendExpanded(const char* name, std::string* out) {
  const char* space = strrchr(name, ' ');
  if (space == nullptr) {
    AppendName("", 0, name, out);
  } else {
    AppendName(name, static_cast<size_t>(space - name), space + 1, out);
  }
}

struct Expat {
  XML_Parser parser;
  std::string* out;
};

void ExpatStart(void* data, const char* name, const char** attributes) {
  std::string* out = static_cast<Expat*>(data)->out;
  out->append("<");
  AppendExpanded(name, out);
  for (const char** at = attributes; at[0] != nullptr; at += 2) {
    out->append(" ");
    AppendExpanded(at[0], out);
    out->append("=").append(at[1]);
  }
  out->append(">");
}

void ExpatEnd(void* data, const char* name) {
  std::string* out = static_cast<Expat*>(data)->out;
  out->append("</");
  AppendExpanded(name, out);
  out->append(">");
}

void ExpatText(void* data, const char* text, int length) {
  static_cast<Expat*>(data)->out->append(text, static_cast<size_t>(length));
}

// As the readers' stream refuses a DTD.
void ExpatDoctype(void* data, const char*, const char*, const char*, int) {
  XML_StopParser(static_cast<Expat*>(data)->parser, XML_FALSE);
}

}  // namespace

XmlEvents StreamEvents(const std::string& document, size_t piece) {
  XmlEvents result;
  Recorder recorder(&result.events);
  XmlStream stream(&recorder);
  for (size_t at = 0; at < document.size(); at += piece) {
    if (!stream.Take(document.data() + at, std::min(piece, document.size() - at))) break;
  }
  result.complete = stream.Finish() == XmlResult::kComplete;
  return result;
}

XmlEvents ExpatNamespaceEvents(const std::string& document, size_t piece) {
  XmlEvents result;
  XML_Parser parser = XML_ParserCreateNS(nullptr, ' ');
  if (parser == nullptr) return result;
  Expat expat{parser, &result.events};
  XML_SetUserData(parser, &expat);
  XML_SetElementHandler(parser, ExpatStart, ExpatEnd);
  XML_SetCharacterDataHandler(parser, ExpatText);
  XML_SetStartDoctypeDeclHandler(parser, ExpatDoctype);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  bool ok = true;
  for (size_t at = 0; ok && at < document.size(); at += piece) {
    const size_t size = std::min(piece, document.size() - at);
    ok = XML_Parse(parser, document.data() + at, static_cast<int>(size), XML_FALSE) ==
         XML_STATUS_OK;
  }
  result.complete = ok && XML_Parse(parser, "", 0, XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return result;
}

}  // namespace testing
}  // namespace quorbix
