#include "engine/readers/xml_namespaces.h"

namespace quorbix {

namespace {

const char kXmlUri[] = "http://www.w3.org/XML/1998/namespace";
const char kXmlnsUri[] = "http://www.w3.org/2000/xmlns/";

// Whether a name's first character may follow a prefix's colon. Expat takes the same
// names as the tokenizer does, so only the name characters that cannot begin one are
// refused here (those beyond ASCII are let through).
bool MayBeginLocalName(char c) {
  return c != '\0' && c != '-' && c != '.' && !(c >= '0' && c <= '9');
}

// Where the colon of a qualified name is (null when it has none); false when the name is
// no qualified name (a colon first or last, or twice).
bool FindColon(const char* qualified, const char** colon) {
  *colon = nullptr;
  for (const char* at = qualified; *at != '\0'; ++at) {
    if (*at != ':') continue;
    if (*colon != nullptr) return false;
    *colon = at;
  }
  return *colon == nullptr || (*colon != qualified && MayBeginLocalName((*colon)[1]));
}

}  // namespace

XmlNamespaces::XmlNamespaces() { bindings_.push_back({"xml", kXmlUri}); }

bool XmlNamespaces::IsDeclaration(const char* qualified) {
  return strncmp(qualified, "xmlns", 5) == 0 && (qualified[5] == '\0' || qualified[5] == ':');
}

bool XmlNamespaces::Bind(const char* qualified, const char* uri) {
  const char* colon;
  if (!FindColon(qualified, &colon)) return false;
  const char* prefix = colon != nullptr ? colon + 1 : "";
  if (strcmp(prefix, "xmlns") == 0) return false;
  const bool mustBeXml = strcmp(prefix, "xml") == 0;
  if (mustBeXml != (strcmp(uri, kXmlUri) == 0) || strcmp(uri, kXmlnsUri) == 0) return false;
  if (prefix[0] != '\0' && uri[0] == '\0') return false;  // no prefix is undeclared
  if (strchr(uri, ' ') != nullptr) return false;
  bindings_.push_back({prefix, uri});
  lastFound_ = kNoBinding;
  return true;
}

bool XmlNamespaces::Enter(const char* qualified, const char** attributes, XmlName* name) {
  const size_t mark = bindings_.size();
  Scope scope{mark, kNoBinding, 0};
  bool valid = true;
  for (const char** at = attributes; valid && at[0] != nullptr; at += 2) {
    if (IsDeclaration(at[0])) valid = Bind(at[0], at[1]);
  }
  valid = valid && Resolve(qualified, true, &scope.binding, &scope.localOffset) &&
          AttributesResolve(attributes);
  if (!valid) {
    bindings_.resize(mark);
    lastFound_ = kNoBinding;
    return false;
  }
  open_.push_back(scope);
  *name = NameOf(qualified, scope.binding, scope.localOffset);
  return true;
}

XmlName XmlNamespaces::Innermost(const char* qualified) const {
  if (open_.empty()) return {"", 0, qualified};
  return NameOf(qualified, open_.back().binding, open_.back().localOffset);
}

void XmlNamespaces::Leave() {
  if (open_.empty()) return;
  if (bindings_.size() != open_.back().mark) {
    bindings_.resize(open_.back().mark);
    lastFound_ = kNoBinding;
  }
  open_.pop_back();
}

size_t XmlNamespaces::Find(const char* prefix, size_t length) const {
  const auto matches = [prefix, length](const Binding& binding) {
    if (binding.prefix.size() != length) return false;
    const char* bound = binding.prefix.data();
    for (size_t i = 0; i < length; ++i) {
      if (bound[i] != prefix[i]) return false;
    }
    return true;
  };
  if (lastFound_ != kNoBinding && matches(bindings_[lastFound_])) return lastFound_;
  for (size_t i = bindings_.size(); i-- > 0;) {
    if (matches(bindings_[i])) {
      lastFound_ = i;
      return i;
    }
  }
  return kNoBinding;
}

bool XmlNamespaces::Resolve(const char* qualified, bool element, size_t* binding,
                            size_t* localOffset) const {
  const char* colon;
  if (!FindColon(qualified, &colon)) return false;
  if (colon == nullptr) {
    *binding = element ? Find("", 0) : kNoBinding;
    *localOffset = 0;
    return true;
  }
  *binding = Find(qualified, static_cast<size_t>(colon - qualified));
  *localOffset = static_cast<size_t>(colon + 1 - qualified);
  return *binding != kNoBinding;
}

XmlName XmlNamespaces::NameOf(const char* qualified, size_t binding, size_t localOffset) const {
  if (binding == kNoBinding) return {"", 0, qualified + localOffset};
  const std::string& uri = bindings_[binding].uri;
  return {uri.data(), uri.size(), qualified + localOffset};
}

bool XmlNamespaces::ResolveAttribute(const char* qualified, XmlName* name) const {
  size_t binding;
  size_t localOffset;
  if (!Resolve(qualified, false, &binding, &localOffset)) return false;
  *name = NameOf(qualified, binding, localOffset);
  return true;
}

bool XmlNamespaces::AttributesResolve(const char** attributes) const {
  size_t prefixed = 0;
  for (const char** at = attributes; at[0] != nullptr; at += 2) {
    XmlName name;
    if (IsDeclaration(at[0])) continue;  // Bind has checked its name
    if (!ResolveAttribute(at[0], &name)) return false;
    if (name.uriLength > 0) ++prefixed;
  }
  if (prefixed < 2) return true;
  // Two prefixes bound to one namespace may name the same attribute twice; the names as
  // written are distinct, which is all the tokenizer checks.
  for (const char** at = attributes; at[0] != nullptr; at += 2) {
    XmlName first;
    if (IsDeclaration(at[0]) || !ResolveAttribute(at[0], &first) || first.uriLength == 0) continue;
    for (const char** other = at + 2; other[0] != nullptr; other += 2) {
      XmlName second;
      if (IsDeclaration(other[0]) || !ResolveAttribute(other[0], &second)) continue;
      if (second.uriLength == first.uriLength && strcmp(second.local, first.local) == 0 &&
          memcmp(second.uri, first.uri, first.uriLength) == 0) {
        return false;
      }
    }
  }
  return true;
}

const char* XmlAttributes::Find(const char* local) const {
  for (const char** at = raw_; at[0] != nullptr; at += 2) {
    if (XmlNamespaces::IsDeclaration(at[0])) continue;
    const char* colon = strchr(at[0], ':');
    if (strcmp(colon == nullptr ? at[0] : colon + 1, local) == 0) return at[1];
  }
  return nullptr;
}

const char* XmlAttributes::FindIn(const char* first, const char* second, const char* local) const {
  const char* found = nullptr;
  ForEach([&](const XmlName& name, const char* value) {
    if (strcmp(name.local, local) == 0 && (name.In(first) || name.In(second))) found = value;
    return found == nullptr;
  });
  return found;
}

}  // namespace quorbix
