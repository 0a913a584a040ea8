// Where the index lives: the folder that the process's variable QUORBIX_INDEX_DIR names,
// else "Quorbix PC Search" in the user's own local application data folder. An index that
// an earlier version kept in the Windows folder is read from there, and never written,
// until the first save into the user's folder.
#pragma once

#include <cstring>

#include "engine/platform/env.h"

namespace quorbix {

class IndexDirectory {
 public:
  static constexpr const char kVariable[] = "QUORBIX_INDEX_DIR";
  static constexpr const char kFolderName[] = "Quorbix PC Search";

  // Writes the index directory, ending in one separator, into out (kMaxPath bytes): chosen
  // when it is not empty, else kFolderName in dataFolder. False, out empty, when chosen is
  // empty and dataFolder too, or the result does not fit. The front end shares this rule.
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

  // Writes the index directory of this process, ending in the separator, into out
  // (kMaxPath bytes); false, out empty, when it cannot be told or does not fit.
  static bool Resolve(char* out);
  // True when the index must be read from the Windows folder, whose path (ending in the
  // separator) it writes into out (kMaxPath bytes): the index directory is the user's own
  // folder and holds no index, and the Windows folder holds one with no unfinished save.
  static bool LegacyToLoad(char* out);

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
};

}  // namespace quorbix
