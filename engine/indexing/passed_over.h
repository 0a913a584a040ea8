// What a build passed over, by reason: the files and folders that its roots hold and its
// index does not. A user who misses a document learns why from these counts.
#pragma once

#include <cstdint>

namespace quorbix {

// The reasons, numbered as the automation interface gives them out.
enum PassedOverReason : int32_t {
  kPassedOverCloudOnly = 0,     // placeholders whose content a cloud provider keeps online
  kPassedOverTooLarge = 1,      // files over the size limit
  kPassedOverUnnamed = 2,       // names the ANSI code page cannot spell (files and folders)
  kPassedOverPathTooLong = 3,   // paths of 260 characters or more
  kPassedOverUnopened = 4,      // folders that could not be listed
  kPassedOverOverLimit = 5,     // documents past the documents-per-build limit
  kPassedOverSystemFolder = 6,  // the system's own folders of a drive root
  kPassedOverUnread = 7,        // documents whose text could not be had (encrypted, damaged,
                                // held by another program): their entry is kept, without words
  kPassedOverReasons = 8,
};

struct PassedOver {
  int32_t counts[kPassedOverReasons] = {};

  void Count(PassedOverReason reason, int32_t n = 1) { counts[reason] += n; }
  int32_t Of(PassedOverReason reason) const { return counts[reason]; }
};

}  // namespace quorbix
