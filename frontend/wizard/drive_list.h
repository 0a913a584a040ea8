// The drives the index wizard offers: which drives are listed and the text of
// each entry, which ends with " (X:)" so that the drive's root can be read back.
#pragma once

#include <string>
#include <vector>

namespace quorbix {

// What the system says about one drive letter.
struct DriveInfo {
  enum class Kind { kFixed, kNetwork, kOther };

  char letter = 'C';
  Kind kind = Kind::kOther;
  std::string volumeName;  // fixed drives; may be empty
  std::string shareName;   // network drives, such as "\\server\share"
};

// The list entry of a drive: "Local Drive (C:)" for a fixed drive without a volume name,
// "<volume> (D:)" for one with a name, "<share> (Z:)" for a network drive; empty for a
// drive that is not offered (removable, CD-ROM, RAM disk, unknown).
std::string DriveEntryText(const DriveInfo& drive);

// The entries of drives, in their order, leaving out the drives that are not offered.
std::vector<std::string> DriveEntries(const std::vector<DriveInfo>& drives);

// The root path of the drive an entry names ("C:\" for "Local Drive (C:)"): the two
// characters before the entry's closing parenthesis and a backslash. Empty when the
// entry is too short to end that way.
std::string RootOfEntry(const std::string& entry);

// The drives of this machine by letter, with their kinds, volume and share names.
std::vector<DriveInfo> SystemDrives();

}  // namespace quorbix
