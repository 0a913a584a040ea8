#include "engine/search/presence_check.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "engine/platform/ascii_case.h"
#include "engine/platform/env.h"

namespace quorbix {

namespace {

constexpr const char kEveryEntry[] = "*.*";

// Characters that a file search reads as wildcards or that a path cannot hold in a name:
// a name with one of them may match other entries, or none, where a listing would not.
bool IsSpecialInName(unsigned char c) { return c < 0x20 || strchr("*?<>\"|:/\\", c) != nullptr; }

// Names that the platform's path rules turn into a device, whatever directory they are in
// ("nul", "COM1.txt", "con .log"): a search for one does not look at the directory.
bool IsDeviceName(const char* name, size_t length) {
  size_t base = 0;
  while (base < length && name[base] != '.') ++base;
  while (base > 0 && name[base - 1] == ' ') --base;
  static const char* const kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (const char* device : kDevices) {
    if (base == strlen(device) && CompareAsciiNoCase(name, device, base) == 0) return true;
  }
  // COM and LPT followed by one character: digits, and the superscript digits as well.
  return base == 4 &&
         (CompareAsciiNoCase(name, "com", 3) == 0 || CompareAsciiNoCase(name, "lpt", 3) == 0);
}

}  // namespace

bool FileSearchFinds(const char* path) {
  if (path == nullptr) return false;
  FindData found;
  FindHandle* search = Env::Default()->FindFirst(path, &found);
  if (search == nullptr) return false;
  Env::Default()->FindClose(search);
  return true;
}

size_t PresenceCheck::ListableDirectoryLength(const char* path) {
  const char* separator = strrchr(path, kPathSeparator);
  if (separator == nullptr || separator == path) return 0;
  const char* name = separator + 1;
  size_t length = strlen(name);
  // Path rules drop a name's trailing dots and spaces; leading spaces are kept off the
  // fast path as well, as are "." and "..".
  if (length == 0 || name[0] == ' ' || name[length - 1] == '.' || name[length - 1] == ' ') {
    return 0;
  }
  for (size_t i = 0; i < length; ++i) {
    if (IsSpecialInName(static_cast<unsigned char>(name[i]))) return 0;
  }
  if (IsDeviceName(name, length)) return 0;
  size_t directoryLength = static_cast<size_t>(name - path);
  if (directoryLength + sizeof(kEveryEntry) > static_cast<size_t>(kMaxPath)) return 0;
  return directoryLength;
}

const std::unordered_set<std::string>* PresenceCheck::Listing(const std::string& directory) {
  auto listed = listings_.find(directory);
  if (listed != listings_.end()) return &listed->second;
  if (unlisted_.count(directory) != 0) return nullptr;

  FindData entry;
  FindHandle* search = Env::Default()->FindFirst((directory + kEveryEntry).c_str(), &entry);
  if (search == nullptr) {
    unlisted_.insert(directory);
    return nullptr;
  }
  std::unordered_set<std::string>& names = listings_[directory];
  do {
    names.emplace(entry.cFileName, strnlen(entry.cFileName, sizeof(entry.cFileName)));
  } while (Env::Default()->FindNext(search, &entry));
  Env::Default()->FindClose(search);
  return &names;
}

bool PresenceCheck::Exists(const char* path, size_t directoryLength) {
  if (directoryLength != 0) {
    const std::unordered_set<std::string>* names = Listing(std::string(path, directoryLength));
    // An entry of exactly this name is what the search for the path would find. Any other
    // answer (another case, a short name, a listing that failed) is left to the search.
    if (names != nullptr && names->count(path + directoryLength) != 0) return true;
  }
  return FileSearchFinds(path);
}

void PresenceCheck::Check(const std::vector<const char*>& paths, std::vector<bool>* exists) {
  exists->assign(paths.size(), false);
  std::vector<size_t> directoryLengths(paths.size(), 0);
  try {
    std::unordered_map<std::string, size_t> documentsIn;
    for (size_t i = 0; i < paths.size(); ++i) {
      if (paths[i] == nullptr || listingThreshold_ == SIZE_MAX) continue;
      directoryLengths[i] = ListableDirectoryLength(paths[i]);
      if (directoryLengths[i] != 0) ++documentsIn[std::string(paths[i], directoryLengths[i])];
    }
    for (size_t i = 0; i < paths.size(); ++i) {
      if (directoryLengths[i] == 0) continue;
      if (documentsIn[std::string(paths[i], directoryLengths[i])] < listingThreshold_) {
        directoryLengths[i] = 0;
      }
    }
    for (size_t i = 0; i < paths.size(); ++i) {
      (*exists)[i] = Exists(paths[i], directoryLengths[i]);
    }
  } catch (const std::bad_alloc&) {
    // Out of memory for the listings: every document is searched for on its own.
    for (size_t i = 0; i < paths.size(); ++i) (*exists)[i] = FileSearchFinds(paths[i]);
  }
}

#ifdef _WIN32
// Each file search has a fixed cost (about a quarter of a millisecond under Wine) that
// dwarfs the entries of a listing: two documents of one directory pay for its listing.
const size_t PresenceCheck::kPlatformListingThreshold = 2;
#else
// The native stand-in describes every entry of a listing with a file status call of its
// own, so a listing costs at least as much as the searches it would save.
const size_t PresenceCheck::kPlatformListingThreshold = SIZE_MAX;
#endif

}  // namespace quorbix
