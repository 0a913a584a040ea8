#include "engine/readers/xml_namespaces.h"

namespace quorbix {

namespace {

const char kXmlUri[] = "http://www.w3.org/XML/1998/namespace";
const char kXmlnsUri[] = "http://www.w3.org/2000/xmlns/";
constexpr size_t kNone = static_cast<size_t>(-1);

// Whether a name's first character may follow a prefix's colon. Expat takes the same
// names as the tokenizer does, so only the name characters that cannot begin one are
// refused here (those beyond ASCII are let through).
bool MayBeginLocalName(char c) {
  return c != '\0' && c != ':' && c != '-' && c != '.' && !(c >= '0' && c <= '9');
}

// The colon of a qualified name, or null when it has none; *valid is false when the name
// is no qualified name (a colon first or last, or twice).
const char* ColonOf(const char* qualified, bool* valid) {
  const char* colon = strchr(qualified, ':');
  *valid = colon == nullptr || (colon != qualified && MayBeginLocalName(colon[1]) &&
                                strchr(colon + 1, ':') == nullptr);
  return colon;
}

}  // namespace

XmlNamespaces::XmlNamespaces() { bindings_.push_back({"xml", kXmlUri}); }

bool XmlNamespaces::IsDeclaration(const char* qualified) {
  return strncmp(qualified, "xmlns", 5) == 0 && (qualified[5] == '\0' || qualified[5] == ':');
}

bool XmlNamespaces::Bind(const char* qualified, const char* uri) {
  bool valid;
  ColonOf(qualified, &valid);
  if (!valid) return false;
  const char* prefix = qualified[5] == ':' ? qualified + 6 : "";
  if (strcmp(prefix, "xmlns") == 0) return false;
  const bool mustBeXml = strcmp(prefix, "xml") == 0;
  if (mustBeXml != (strcmp(uri, kXmlUri) == 0) || strcmp(uri, kXmlnsUri) == 0) return false;
  if (prefix[0] != '\0' && uri[0] == '\0') return false;  // no prefix is undeclared
  if (strchr(uri, ' ') != nullptr) return false;
  bindings_.push_back({prefix, uri});
  lastFound_ = kNone;
  return true;
}

bool XmlNamespaces::Enter(const char** attributes) {
  const size_t mark = bindings_.size();
  for (const char** at = attributes; at[0] != nullptr; at += 2) {
    if (IsDeclaration(at[0]) && !Bind(at[0], at[1])) {
      bindings_.resize(mark);
      lastFound_ = kNone;
      return false;
    }
  }
  marks_.push_back(mark);
  return true;
}

void XmlNamespaces::Leave() {
  if (marks_.empty()) return;
  if (bindings_.size() != marks_.back()) {
    bindings_.resize(marks_.back());
    lastFound_ = kNone;
  }
  marks_.pop_back();
}

const XmlNamespaces::Binding* XmlNamespaces::Find(const char* prefix, size_t length) const {
  if (lastFound_ != kNone) {
    const Binding& last = bindings_[lastFound_];
    if (last.prefix.size() == length && memcmp(last.prefix.data(), prefix, length) == 0) {
      return &last;
    }
  }
  for (size_t i = bindings_.size(); i-- > 0;) {
    const Binding& binding = bindings_[i];
    if (binding.prefix.size() == length && memcmp(binding.prefix.data(), prefix, length) == 0) {
      lastFound_ = i;
      return &binding;
    }
  }
  return nullptr;
}

bool XmlNamespaces::ResolveElement(const char* qualified, XmlName* name) const {
  bool valid;
  const char* colon = ColonOf(qualified, &valid);
  if (!valid) return false;
  if (colon == nullptr) {
    const Binding* space = Find("", 0);
    if (space == nullptr) {
      *name = {"", 0, qualified};
    } else {
      *name = {space->uri.data(), space->uri.size(), qualified};
    }
    return true;
  }
  const Binding* space = Find(qualified, static_cast<size_t>(colon - qualified));
  if (space == nullptr) return false;
  *name = {space->uri.data(), space->uri.size(), colon + 1};
  return true;
}

bool XmlNamespaces::ResolveAttribute(const char* qualified, XmlName* name) const {
  bool valid;
  const char* colon = ColonOf(qualified, &valid);
  if (!valid) return false;
  if (colon == nullptr) {
    *name = {"", 0, qualified};
    return true;
  }
  const Binding* space = Find(qualified, static_cast<size_t>(colon - qualified));
  if (space == nullptr) return false;
  *name = {space->uri.data(), space->uri.size(), colon + 1};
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
