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
    // Local names mostly differ at their first letter; namespaces only at their end.
    return strcmp(local, name) == 0 && In(namespaceUri);
  }
};

// The declarations in force at the current element.
class XmlNamespaces {
 public:
  XmlNamespaces();

  // An element begins: takes its declarations from its attributes (names as written,
  // alternating with values, ending with a null) and resolves its name, qualified as
  // written, into *name. False when the element breaks the rules (a declaration, its
  // name or an attribute's); it is then not entered.
  bool Enter(const char* qualified, const char** attributes, XmlName* name);
  // The name of the element entered last, as it resolved when it began; qualified is its
  // name as written.
  XmlName Innermost(const char* qualified) const;
  // The element entered last ends: its declarations go.
  void Leave();

  // An attribute's name qualified as it stands in the current scope (without a prefix, in
  // no namespace); false when it is no qualified name or its prefix is not declared.
  bool ResolveAttribute(const char* qualified, XmlName* name) const;
  // Whether an attribute, by its name as written, is a declaration.
  static bool IsDeclaration(const char* qualified);

 private:
  struct Binding {
    std::string prefix;  // empty for the default namespace
    std::string uri;     // empty where a default namespace is undeclared
  };
  // An open element: the bindings before its own, and how its name resolved.
  struct Scope {
    size_t mark;         // bindings_.size() as it began
    size_t binding;      // the binding of its namespace, or kNoBinding
    size_t localOffset;  // where its local name begins in its name as written
  };
  static constexpr size_t kNoBinding = static_cast<size_t>(-1);

  bool Bind(const char* qualified, const char* uri);
  // The index of the binding of the prefix of that length, or kNoBinding.
  size_t Find(const char* prefix, size_t length) const;
  // Resolves qualified, the prefix taken from the bindings and an element's name without
  // one from the default namespace; false when it is no qualified name or its prefix is
  // not declared.
  bool Resolve(const char* qualified, bool element, size_t* binding, size_t* localOffset) const;
  XmlName NameOf(const char* qualified, size_t binding, size_t localOffset) const;
  // Whether every attribute's name resolves and no two are the same expanded name.
  bool AttributesResolve(const char** attributes) const;

  std::vector<Binding> bindings_;  // innermost last
  std::vector<Scope> open_;        // innermost last
  // The binding found last, since neighbouring elements mostly share their prefix.
  mutable size_t lastFound_ = kNoBinding;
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
