// Where the index lives: the folder that the process's variable QUORBIX_INDEX_DIR names,
// else "Quorbix PC Search" in the user's own local application data folder. An index that
// an earlier version kept in the Windows folder is read from there, and never written,
// until the first save into the user's folder. Every path of it is an OwnPath: a profile
// folder may hold characters that the ANSI code page lacks.
#pragma once

#include "engine/platform/env.h"

namespace quorbix {

class IndexLocation {
 public:
  static constexpr const char kVariable[] = "QUORBIX_INDEX_DIR";
  static constexpr const char kFolderName[] = "Quorbix PC Search";

  // No folder: every path in it is refused.
  IndexLocation() = default;
  // The folder directory (a separator is added when it lacks one) with no earlier
  // version's folder to read from; no folder when directory is empty or too long.
  explicit IndexLocation(const OwnPath& directory);

  // The location of this process, told by env: the variable's folder when it is set and
  // not empty, else kFolderName in the user's data folder, which alone may fall back on an
  // index in the Windows folder ("windir"). No folder when it cannot be told or is longer
  // than kMaxOwnPathBytes.
  static IndexLocation Resolve(Env* env);

  // The index directory, ending in the separator; empty when there is none.
  const OwnPath& Directory() const { return directory_; }
  // Puts the full path of name in the directory in *out; false, *out empty, when there is
  // no directory or the path is longer than kMaxOwnPathBytes.
  bool PathOf(const char* name, OwnPath* out) const;
  // Where a load reads, told by env: while the index directory holds no index, not even an
  // unfinished save, the user's VirtualStore copy of the Windows folder, else the Windows
  // folder itself, whichever first holds one with no unfinished save; else this location.
  IndexLocation ToLoad(Env* env) const;

 private:
  OwnPath directory_;
  OwnPath legacy_;        // the Windows folder when it may be read from; else empty
  OwnPath virtualStore_;  // the user's VirtualStore copy of it; else empty
};

}  // namespace quorbix
