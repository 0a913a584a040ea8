#include "engine/readers/xml_stream.h"

#include <expat.h>

#include <climits>
#include <cstring>

namespace quorbix {

namespace {

// An entity may grow the text at most this much, once past the threshold's bytes.
constexpr float kMaxAmplification = 20.0f;
constexpr unsigned long long kAmplificationThreshold = 1ull << 20;

XML_Parser ParserOf(void* parser) { return static_cast<XML_Parser>(parser); }

}  // namespace

XmlStream::XmlStream(XmlHandler* handler) : handler_(handler) {
  // Without expat's namespace processing: see XmlNamespaces.
  XML_Parser parser = XML_ParserCreate(nullptr);
  parser_ = parser;
  if (parser == nullptr) return;
  XML_SetUserData(parser, this);
  XML_SetElementHandler(parser, Start, End);
  XML_SetCharacterDataHandler(parser, Characters);
  XML_SetStartDoctypeDeclHandler(parser, Doctype);
  XML_SetProcessingInstructionHandler(parser, Instruction);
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

// Once broken, expat may still report the end of the element it was in; the callbacks hand
// nothing over after the break.
void XmlStream::Break() {
  broken_ = true;
  XML_StopParser(ParserOf(parser_), XML_FALSE);
}

void XmlStream::Start(void* self, const char* name, const char** attributes) {
  XmlStream* stream = static_cast<XmlStream*>(self);
  if (stream->broken_) return;
  XmlName resolved;
  if (!stream->namespaces_.Enter(name, attributes, &resolved)) return stream->Break();
  stream->handler_->OnStart(resolved, XmlAttributes(attributes, &stream->namespaces_));
}

void XmlStream::End(void* self, const char* name) {
  XmlStream* stream = static_cast<XmlStream*>(self);
  if (stream->broken_) return;
  stream->handler_->OnEnd(stream->namespaces_.Innermost(name));
  stream->namespaces_.Leave();
}

void XmlStream::Characters(void* self, const char* text, int length) {
  XmlStream* stream = static_cast<XmlStream*>(self);
  if (length > 0 && !stream->broken_) stream->handler_->OnText(text, static_cast<size_t>(length));
}

void XmlStream::Doctype(void* self, const char*, const char*, const char*, int) {
  // Office files never carry a DTD; one here is no document of theirs.
  static_cast<XmlStream*>(self)->Break();
}

void XmlStream::Instruction(void* self, const char* target, const char*) {
  // A processing instruction's target is a name without a colon where namespaces hold.
  if (strchr(target, ':') != nullptr) static_cast<XmlStream*>(self)->Break();
}

}  // namespace quorbix
