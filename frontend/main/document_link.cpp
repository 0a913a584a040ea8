#include "frontend/main/document_link.h"

#include <windows.h>

#include "engine/readers/document_types.h"

namespace quorbix {

namespace {

constexpr char kLinkStart[] = "file://";

bool SameAsciiNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return i == a.size() && b[i] == '\0';
}

}  // namespace

std::string StoredPathOfLink(const std::string& link) {
  const size_t prefix = sizeof(kLinkStart) - 1;
  if (link.size() <= prefix || link.compare(0, prefix, kLinkStart) != 0) return std::string();
  std::string path = link.substr(prefix);
  for (char& c : path) {
    // A stored path never holds these: the link was not written by the result page.
    if (c == '\\' || c == '\0' || c == '<' || c == '>' || c == '"' || c == '|' || c == '*' ||
        c == '?' || static_cast<unsigned char>(c) < 0x20) {
      return std::string();
    }
    if (c == '/') c = '\\';
  }
  return path;
}

bool HasIndexedType(const std::string& path) {
  const size_t name = path.find_last_of("\\/:");
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (name != std::string::npos && dot < name)) return false;
  const std::string extension = path.substr(dot + 1);
  for (const DocumentFormat& format : kDocumentFormats) {
    if (SameAsciiNoCase(extension, format.extension)) return true;
  }
  return false;
}

LinkTarget CheckLinkTarget(const std::string& path) {
  if (path.empty()) return LinkTarget::kNotALink;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LinkTarget::kMissing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return LinkTarget::kFolder;
  if (!HasIndexedType(path)) return LinkTarget::kNotIndexable;
  return LinkTarget::kDocument;
}

std::string LinkRefusal(LinkTarget target, const std::string& path) {
  switch (target) {
    case LinkTarget::kDocument:
      return std::string();
    case LinkTarget::kNotALink:
      return "This link does not name a document.";
    case LinkTarget::kMissing:
      return "The document " + path +
             " cannot be found. It may have been moved or deleted since the index was built.";
    case LinkTarget::kFolder:
      return path + " is a folder, not a document.";
    case LinkTarget::kNotIndexable:
      return path + " is not of a document type that is indexed, so it is not opened.";
  }
  return std::string();
}

}  // namespace quorbix
