// Where the index lives: the folder that the process's variable QUORBIX_INDEX_DIR names,
// else "Quorbix PC Search" in the user's own local application data folder. An index that
// an earlier version kept in the Windows folder is read from there, and never written,
// until the first save into the user's folder.
#pragma once

#include <cstring>

#include "engine/platform/env.h"

namespace quorbix {

class IndexLocation {
 public:
  static constexpr const char kVariable[] = "QUORBIX_INDEX_DIR";
  static constexpr const char kFolderName[] = "Quorbix PC Search";

  // No folder: every path in it is refused.
  IndexLocation() = default;
  // The folder directory (a separator is added when it lacks one) with no earlier
  // version's folder to read from; no folder when directory is null, empty or too long.
  explicit IndexLocation(const char* directory);

  // The location of this process, told by env: the variable's folder when it is set and
  // not empty, else kFolderName in the user's data folder, which alone may fall back on an
  // index in the Windows folder ("windir"). No folder when it cannot be told or does not fit.
  static IndexLocation Resolve(Env* env);

  // Writes the index directory, ending in one separator, into out (kMaxPath bytes): chosen
  // when it is not empty, else kFolderName in dataFolder. False, out empty, when chosen is
  // empty and dataFolder too, or the result does not fit.
  static bool Compose(const char* chosen, const char* dataFolder, char* out) {
    out[0] = '\0';
    const bool own = chosen == nullptr || chosen[0] == '\0';
    const char* dir = own ? dataFolder : chosen;
    if (dir == nullptr || dir[0] == '\0') return false;
    size_t length = 0;
    bool fits = Append(out, &length, dir) && EndWithSeparator(out, &length);
    if (own) fits = fits && Append(out, &length, kFolderName) && EndWithSeparator(out, &length);
    if (!fits) out[0] = '\0';
    return fits;
  }

  // The index directory, ending in the separator; "" when there is none.
  const char* Directory() const { return directory_; }
  // Writes the full path of name in the directory into out (kMaxPath bytes); false, out
  // empty, when there is no directory or the path does not fit.
  bool PathOf(const char* name, char* out) const;
  // Where a load reads, told by env: while the index directory holds no index, not even an
  // unfinished save, the user's VirtualStore copy of the Windows folder, else the Windows
  // folder itself, whichever first holds one with no unfinished save; else this location.
  IndexLocation ToLoad(Env* env) const;

 private:
  // Appends text to the path out of *length characters; false when it would not fit.
  static bool Append(char* out, size_t* length, const char* text) {
    const size_t add = strlen(text);
    if (*length + add >= static_cast<size_t>(kMaxPath)) return false;
    memcpy(out + *length, text, add + 1);
    *length += add;
    return true;
  }
  static bool EndWithSeparator(char* out, size_t* length) {
    if (*length > 0 && out[*length - 1] == kPathSeparator) return true;
    const char separator[] = {kPathSeparator, '\0'};
    return Append(out, length, separator);
  }

  char directory_[kMaxPath] = {};
  char legacy_[kMaxPath] = {};  // the Windows folder when it may be read from; else ""
  char virtualStore_[kMaxPath] = {};  // the user's VirtualStore copy of it; else ""
};

}  // namespace quorbix
