// A result link as the user presses it, turned back into the document the engine stored:
// the page writes "file://" and the stored path with "/" for "\". Only that plain path is
// ever opened, never the link as a URL, so that a "#" or "%" in a name cannot make the shell
// open another file (a planted "invoice.exe" beside "invoice.exe#.txt").
#pragma once

#include <string>

namespace quorbix {

// Why a link does or does not name a document that may be opened.
enum class LinkTarget {
  kDocument,      // an existing file of a type the engine indexes
  kNotALink,      // not a "file://" link with a path
  kMissing,       // no such file (moved or deleted since the build)
  kFolder,        // names a folder
  kNotIndexable,  // a file of a type the engine never indexes
};

// The stored path of link ("file://C:/a/b.txt" gives "C:\a\b.txt"); empty when link is not
// a "file://" link or holds a character that no stored path holds.
std::string StoredPathOfLink(const std::string& link);

// Whether the extension of path's last name is one of the indexed document types.
bool HasIndexedType(const std::string& path);

// Checks path on the file system: the kind of target it names.
LinkTarget CheckLinkTarget(const std::string& path);

// The sentence that tells the user why target (not kDocument) of path is not opened.
std::string LinkRefusal(LinkTarget target, const std::string& path);

}  // namespace quorbix
