// The namespaces of an XML part, resolved by the readers of office documents themselves
// rather than by expat: expat's own namespace processing builds an expanded name for
// every element and attribute, whether anyone asks or not, and office parts are millions
// of tiny elements. The rules are expat's (XML 1.0 namespaces): a prefix must be declared
// before it is used, xml and xmlns are reserved, no prefix is undeclared, a namespace name
// holds no space, and no element has the same expanded attribute name twice.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace quorbix {

// An element's or attribute's name: its namespace (empty when it has none) and its local
// name.
struct XmlName {
  const char* uri;
  size_t uriLength;
  const char* local;

  // Whether the namespace is namespaceUri.
  bool In(const char* namespaceUri) const {
    return strlen(namespaceUri) == uriLength && memcmp(uri, namespaceUri, uriLength) == 0;
  }
  // Whether the namespace is namespaceUri and the local name is name.
  bool Is(const char* namespaceUri, const char* name) const {
    return In(namespaceUri) && strcmp(local, name) == 0;
  }
};

// The declarations in force at the current element.
class XmlNamespaces {
 public:
  XmlNamespaces();

  // An element begins with these attributes (names as written, alternating with values,
  // ending with a null): takes its declarations. False when a declaration breaks the rules
  // (the element is then not entered).
  bool Enter(const char** attributes);
  // The element entered last ends: its declarations go.
  void Leave();

  // The element name qualified as it stands in the current scope; false when it is no
  // qualified name or its prefix is not declared.
  bool ResolveElement(const char* qualified, XmlName* name) const;
  // Likewise for an attribute's name (an attribute without a prefix is in no namespace).
  bool ResolveAttribute(const char* qualified, XmlName* name) const;
  // Whether every attribute's name resolves and no two are the same expanded name.
  bool AttributesResolve(const char** attributes) const;

  // Whether an attribute, by its name as written, is a declaration.
  static bool IsDeclaration(const char* qualified);

 private:
  struct Binding {
    std::string prefix;  // empty for the default namespace
    std::string uri;     // empty where a default namespace is undeclared
  };
  bool Bind(const char* qualified, const char* uri);
  // The binding of the prefix of that length, or null.
  const Binding* Find(const char* prefix, size_t length) const;

  std::vector<Binding> bindings_;  // innermost last
  std::vector<size_t> marks_;      // bindings_.size() as each open element began
  // The binding found last, since neighbouring elements mostly share their prefix.
  mutable size_t lastFound_ = 0;
};

// An element's attributes, resolved as asked for. Declarations are left out.
class XmlAttributes {
 public:
  XmlAttributes(const char** raw, const XmlNamespaces* spaces) : raw_(raw), spaces_(spaces) {}

  // The value of the first attribute whose local name is local, in whatever namespace, or
  // null.
  const char* Find(const char* local) const;
  // The value of the first attribute local in the namespace first or second, or null.
  const char* FindIn(const char* first, const char* second, const char* local) const;
  // Hands each attribute's name and value to visit(const XmlName&, const char*), in the
  // order written, until it answers false.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const char** at = raw_; at[0] != nullptr; at += 2) {
      XmlName name;
      if (XmlNamespaces::IsDeclaration(at[0]) || !spaces_->ResolveAttribute(at[0], &name)) continue;
      if (!visit(name, at[1])) return;
    }
  }

 private:
  const char** raw_;
  const XmlNamespaces* spaces_;
};

}  // namespace quorbix
