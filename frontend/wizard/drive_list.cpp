#include "frontend/wizard/drive_list.h"

#include <windows.h>
#include <winnetwk.h>

namespace quorbix {

namespace {

std::string VolumeNameOf(const char* root) {
  char name[MAX_PATH + 1] = {};
  if (!GetVolumeInformationA(root, name, sizeof(name), nullptr, nullptr, nullptr, nullptr, 0)) {
    return std::string();
  }
  name[MAX_PATH] = '\0';
  return name;
}

// The remembered connection of a mapped drive, for when the network provider does
// not answer (a disconnected drive).
std::string RegistryShareNameOf(char letter) {
  const char subKey[] = {'N', 'e', 't', 'w', 'o', 'r', 'k', '\\', letter, '\0'};
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::string();
  }
  char path[MAX_PATH + 1] = {};
  DWORD type = 0;
  DWORD size = MAX_PATH;  // one byte stays zero whatever the value holds
  std::string share;
  if (RegQueryValueExA(key, "RemotePath", nullptr, &type, reinterpret_cast<BYTE*>(path), &size) ==
          ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    share = path;
  }
  RegCloseKey(key);
  return share;
}

std::string ShareNameOf(char letter) {
  const char local[] = {letter, ':', '\0'};
  std::string remote(MAX_PATH + 1, '\0');
  DWORD length = static_cast<DWORD>(remote.size());
  DWORD status = WNetGetConnectionA(local, &remote[0], &length);
  if (status == ERROR_MORE_DATA && length > remote.size()) {
    remote.assign(length, '\0');
    status = WNetGetConnectionA(local, &remote[0], &length);
  }
  if (status == NO_ERROR) return std::string(remote.c_str());
  return RegistryShareNameOf(letter);
}

}  // namespace

std::string DriveEntryText(const DriveInfo& drive) {
  const std::string ending = std::string(" (") + drive.letter + ":)";
  switch (drive.kind) {
    case DriveInfo::Kind::kFixed:
      return (drive.volumeName.empty() ? std::string("Local Drive") : drive.volumeName) + ending;
    case DriveInfo::Kind::kRemovable:
      return (drive.volumeName.empty() ? std::string("Removable Drive") : drive.volumeName) +
             ending;
    case DriveInfo::Kind::kNetwork:
      return drive.shareName + ending;
    case DriveInfo::Kind::kOther:
      break;
  }
  return std::string();
}

std::vector<std::string> DriveEntries(const std::vector<DriveInfo>& drives) {
  std::vector<std::string> entries;
  for (const DriveInfo& drive : drives) {
    std::string entry = DriveEntryText(drive);
    if (!entry.empty()) entries.push_back(entry);
  }
  return entries;
}

std::string RootOfEntry(const std::string& entry) {
  if (entry.size() < 3) return std::string();
  // A drive's entry ends with " (X:)", a folder's path never with ":)".
  if (entry.compare(entry.size() - 2, 2, ":)") != 0) return entry;
  return entry.substr(entry.size() - 3, 2) + "\\";
}

bool InsideArea(const std::string& folder, const std::string& area) {
  std::string prefix = area;
  if (!prefix.empty() && prefix.back() != '\\') prefix += '\\';
  std::string path = folder;
  if (!path.empty() && path.back() != '\\') path += '\\';
  if (prefix.empty() || path.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char a = path[i] >= 'A' && path[i] <= 'Z' ? static_cast<char>(path[i] + 32) : path[i];
    const char b =
        prefix[i] >= 'A' && prefix[i] <= 'Z' ? static_cast<char>(prefix[i] + 32) : prefix[i];
    if (a != b) return false;
  }
  return true;
}

std::vector<std::string> DistinctRoots(const std::vector<std::string>& roots) {
  std::vector<std::string> distinct;
  for (size_t i = 0; i < roots.size(); ++i) {
    bool inside = false;
    for (size_t j = 0; j < roots.size() && !inside; ++j) {
      if (i == j || !InsideArea(roots[i], roots[j])) continue;
      // Of two equal areas the first stays.
      inside = !InsideArea(roots[j], roots[i]) || j < i;
    }
    if (!inside) distinct.push_back(roots[i]);
  }
  return distinct;
}

std::vector<DriveInfo> SystemDrives() {
  std::vector<DriveInfo> drives;
  const DWORD present = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if ((present & (1u << i)) == 0) continue;
    DriveInfo drive;
    drive.letter = static_cast<char>('A' + i);
    const char root[] = {drive.letter, ':', '\\', '\0'};
    switch (GetDriveTypeA(root)) {
      case DRIVE_FIXED:
        drive.kind = DriveInfo::Kind::kFixed;
        drive.volumeName = VolumeNameOf(root);
        break;
      case DRIVE_REMOVABLE:
        // An empty card reader gives no name; the error mode keeps it from asking for a disk.
        drive.kind = DriveInfo::Kind::kRemovable;
        drive.volumeName = VolumeNameOf(root);
        break;
      case DRIVE_REMOTE:
        drive.kind = DriveInfo::Kind::kNetwork;
        drive.shareName = ShareNameOf(drive.letter);
        break;
      default:
        drive.kind = DriveInfo::Kind::kOther;
        break;
    }
    drives.push_back(drive);
  }
  return drives;
}

}  // namespace quorbix
