// The first phase of a build: walks the folders below each root and lists every file
// that a selected format names, that is small enough and whose content is on the disk,
// in the scratch list of its reader.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/indexing/engine_owner.h"
#include "engine/indexing/scratch_lists.h"
#include "engine/platform/env.h"

namespace quorbix {

class DirectoryScan {
 public:
  // A scan for the formats that doctypes selects into lists (borrowed, must outlive it),
  // through env; owner (not owned, may be null) receives the count of files found.
  DirectoryScan(Env* env, ScratchLists* lists, int32_t doctypes, EngineOwner* owner)
      : env_(env), lists_(lists), doctypes_(doctypes), owner_(owner) {}

  DirectoryScan(const DirectoryScan&) = delete;
  DirectoryScan& operator=(const DirectoryScan&) = delete;

  // Lists the documents below dir; a folder reached again through a link below it is
  // passed over.
  void Scan(const char* dir);

 private:
  void ListFile(const FindData& data, const char* path);

  Env* env_;
  ScratchLists* lists_;
  int32_t doctypes_;
  EngineOwner* owner_;
  std::vector<FileIdentity> ancestors_;  // folders being scanned, for link cycles
};

}  // namespace quorbix
