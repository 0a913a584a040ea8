// The drives the index wizard offers: which drives are listed and the text of
// each entry, which ends with " (X:)" so that the drive's root can be read back.
#pragma once

#include <string>
#include <vector>

namespace quorbix {

// What the system says about one drive letter.
struct DriveInfo {
  enum class Kind { kFixed, kRemovable, kNetwork, kOther };

  char letter = 'C';
  Kind kind = Kind::kOther;
  std::string volumeName;  // fixed drives; may be empty
  std::string shareName;   // network drives, such as "\\server\share"
};

// The list entry of a drive: "Local Drive (C:)" for a fixed drive without a volume name,
// "<volume> (D:)" for one with a name, "<share> (Z:)" for a network drive; empty for a
// drive that is not offered (CD-ROM, RAM disk, unknown). A removable drive without a name
// reads "Removable Drive (E:)".
std::string DriveEntryText(const DriveInfo& drive);

// The entries of drives, in their order, leaving out the drives that are not offered.
std::vector<std::string> DriveEntries(const std::vector<DriveInfo>& drives);

// The root path an entry names: for a drive ("Local Drive (C:)") the two characters before
// the closing parenthesis and a backslash ("C:\"); a folder's entry is its path ("C:\Docs").
// Empty when the entry is too short to be either.
std::string RootOfEntry(const std::string& entry);

// Whether folder lies inside area (or is it), comparing ASCII letters in either case and
// whole names only ("C:\Docs" is inside "C:\" and "c:\docs", not inside "C:\Do").
bool InsideArea(const std::string& folder, const std::string& area);

// roots without those inside another of them (the first of equal ones kept), in order: each
// folder is scanned once.
std::vector<std::string> DistinctRoots(const std::vector<std::string>& roots);

// The drives of this machine by letter, with their kinds, volume and share names.
std::vector<DriveInfo> SystemDrives();

}  // namespace quorbix
