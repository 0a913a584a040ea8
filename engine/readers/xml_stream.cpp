#include "engine/readers/xml_stream.h"

#include <expat.h>

#include <climits>
#include <cstring>

namespace quorbix {

namespace {

// What separates a namespace from the local name in expat's names; no namespace name
// holds a space.
constexpr char kSeparator = ' ';
// An entity may grow the text at most this much, once past the threshold's bytes.
constexpr float kMaxAmplification = 20.0f;
constexpr unsigned long long kAmplificationThreshold = 1ull << 20;

XmlName Split(const char* name) {
  const char* space = strrchr(name, kSeparator);
  if (space == nullptr) return {"", 0, name};
  return {name, static_cast<size_t>(space - name), space + 1};
}

XML_Parser ParserOf(void* parser) { return static_cast<XML_Parser>(parser); }

}  // namespace

bool XmlName::In(const char* namespaceUri) const {
  return strlen(namespaceUri) == uriLength && memcmp(uri, namespaceUri, uriLength) == 0;
}

bool XmlName::Is(const char* namespaceUri, const char* name) const {
  return strcmp(local, name) == 0 && In(namespaceUri);
}

XmlStream::XmlStream(XmlHandler* handler) : handler_(handler) {
  XML_Parser parser = XML_ParserCreateNS(nullptr, kSeparator);
  parser_ = parser;
  if (parser == nullptr) return;
  XML_SetUserData(parser, this);
  XML_SetElementHandler(parser, Start, End);
  XML_SetCharacterDataHandler(parser, Characters);
  XML_SetStartDoctypeDeclHandler(parser, Doctype);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, kMaxAmplification);
  XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, kAmplificationThreshold);
}

XmlStream::~XmlStream() {
  if (parser_ != nullptr) XML_ParserFree(ParserOf(parser_));
}

bool XmlStream::Fail(bool broken) {
  ended_ = true;
  if (!stopped_) broken_ = broken_ || broken;
  return false;
}

bool XmlStream::Take(const char* data, size_t size) {
  if (ended_ || parser_ == nullptr) return false;
  while (size > 0) {
    const int piece = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    if (XML_Parse(ParserOf(parser_), data, piece, XML_FALSE) != XML_STATUS_OK) return Fail(true);
    data += piece;
    size -= static_cast<size_t>(piece);
  }
  return true;
}

XmlResult XmlStream::Finish() {
  if (parser_ == nullptr) return XmlResult::kNoMemory;
  if (!ended_ && XML_Parse(ParserOf(parser_), "", 0, XML_TRUE) != XML_STATUS_OK) Fail(true);
  ended_ = true;
  if (stopped_) return XmlResult::kStopped;
  if (broken_) {
    return XML_GetErrorCode(ParserOf(parser_)) == XML_ERROR_NO_MEMORY ? XmlResult::kNoMemory
                                                                      : XmlResult::kBroken;
  }
  return XmlResult::kComplete;
}

void XmlStream::Stop() {
  if (ended_ || parser_ == nullptr) return;
  stopped_ = true;
  XML_StopParser(ParserOf(parser_), XML_FALSE);
}

const char* XmlStream::Attribute(const char** attributes, const char* local) {
  for (const char** at = attributes; at[0] != nullptr; at += 2) {
    if (strcmp(Split(at[0]).local, local) == 0) return at[1];
  }
  return nullptr;
}

void XmlStream::Start(void* self, const char* name, const char** attributes) {
  static_cast<XmlStream*>(self)->handler_->OnStart(Split(name), attributes);
}

void XmlStream::End(void* self, const char* name) {
  static_cast<XmlStream*>(self)->handler_->OnEnd(Split(name));
}

void XmlStream::Characters(void* self, const char* text, int length) {
  if (length > 0)
    static_cast<XmlStream*>(self)->handler_->OnText(text, static_cast<size_t>(length));
}

void XmlStream::Doctype(void* self, const char*, const char*, const char*, int) {
  // Office files never carry a DTD; one here is no document of theirs.
  XmlStream* stream = static_cast<XmlStream*>(self);
  stream->broken_ = true;
  XML_StopParser(ParserOf(stream->parser_), XML_FALSE);
}

}  // namespace quorbix
