// The stream resolves namespaces itself; what it hands over must be what expat's own
// namespace processing hands over, for documents it accepts and for those it refuses.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/xml_events.h"

namespace quorbix {
namespace {

using testing::ExpatNamespaceEvents;
using testing::StreamEvents;
using testing::XmlEvents;

TEST(XmlStreamTest, NamespacesResolveAsExpatResolvesThem) {
  const struct {
    const char* what;
    const char* document;
  } cases[] = {
      {"prefixed and default",
       "<a xmlns='d' xmlns:p='u'><p:b p:x='1' y='2'>t<c/></p:b></a>"},
      {"a prefix redeclared inside, and in force again after",
       "<a xmlns:p='u'><p:b xmlns:p='v'><p:c/></p:b><p:d/></a>"},
      {"the default undeclared inside", "<a xmlns='u'><b xmlns=''><c/></b><d/></a>"},
      {"xml prefix, and attributes that only look like declarations",
       "<a xml:space='preserve' xmlnsfoo='1' xmlns:xml='http://www.w3.org/XML/1998/namespace'/>"},
      {"two prefixes, one namespace, distinct attributes",
       "<a xmlns:p='u' xmlns:q='u'><p:b p:x='1' q:y='2'/></a>"},
      {"entities and character references", "<a>&amp;&lt;&#233;&#x4E2D;</a>"},
      {"processing instruction and comment", "<?xml version='1.0'?><a><?pi data?><!--c--></a>"},
      {"undeclared element prefix", "<a>before<p:b/>after</a>"},
      {"undeclared attribute prefix", "<a>before<b p:x='1'/>after</a>"},
      {"same attribute twice through two prefixes",
       "<a xmlns:p='u' xmlns:q='u'>before<b p:x='1' q:x='2'/></a>"},
      {"prefix undeclared", "<a>before<b xmlns:p=''/></a>"},
      {"xml bound elsewhere", "<a>before<b xmlns:xml='u'/></a>"},
      {"xml namespace under another prefix",
       "<a>before<b xmlns:p='http://www.w3.org/XML/1998/namespace'/></a>"},
      {"xml namespace as the default", "<a xmlns='http://www.w3.org/XML/1998/namespace'/>"},
      {"xmlns declared", "<a>before<b xmlns:xmlns='u'/></a>"},
      {"xmlns namespace bound", "<a>before<b xmlns:p='http://www.w3.org/2000/xmlns/'/></a>"},
      {"a space in a namespace name", "<a>before<b xmlns:p='u v'/></a>"},
      {"xmlns as an element prefix", "<a>before<xmlns:b/></a>"},
      {"two colons in an element", "<a xmlns:p='u'>before<p:b:c/></a>"},
      {"two colons in an attribute", "<a xmlns:p='u'>before<b p:x:y='1'/></a>"},
      {"colon first", "<a>before<:b/></a>"},
      {"colon last", "<a xmlns:p='u'>before<p:/></a>"},
      {"digit after the colon", "<a xmlns:p='u'>before<p:1b/></a>"},
      {"empty prefix declared", "<a>before<b xmlns:='u'/></a>"},
      {"colon in an instruction's target", "<a>before<?p:q x?>after</a>"},
      {"document type", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>"},
      {"cut short", "<a xmlns:p='u'><p:b>text"},
  };
  for (const auto& c : cases) {
    const XmlEvents expected = ExpatNamespaceEvents(c.document, 1 << 16);
    for (size_t piece : {1, 3, 1 << 16}) {
      const XmlEvents got = StreamEvents(c.document, piece);
      EXPECT_EQ(expected.events, got.events) << c.what << ", pieces of " << piece;
      EXPECT_EQ(expected.complete, got.complete) << c.what << ", pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace quorbix
