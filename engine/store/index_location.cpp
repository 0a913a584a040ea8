#include "engine/store/index_location.h"

#include <cstring>
#include <string>

#include "engine/store/formats.h"
#include "engine/store/index_save.h"

namespace quorbix {

namespace {

// dir as a directory, ending in one separator; empty when dir is empty or the result is
// longer than kMaxOwnPathBytes.
OwnPath AsDirectory(const OwnPath& dir) {
  if (dir.empty()) return OwnPath();
  OwnPath directory =
      dir.EndsWithSeparator() ? dir : OwnPath(std::string(dir.Utf8()) + kPathSeparator);
  return directory.Bytes() <= kMaxOwnPathBytes ? directory : OwnPath();
}

// The Windows folder that earlier versions kept the index in: "windir", ending in the
// separator; empty when it is unset or too long.
OwnPath WindowsFolder(Env* env) {
  OwnPath windows;
  return env->PathVariable("windir", &windows) ? AsDirectory(windows) : OwnPath();
}

// The user's VirtualStore copy of the Windows folder, ending in the separator: where UAC's
// file virtualization put what a 32-bit predecessor wrote into the Windows folder. The
// Windows folder's path, its drive left out, below "VirtualStore" in the user's local data
// folder; empty when either is unknown or it is too long.
OwnPath VirtualStoreFolder(Env* env, const OwnPath& dataFolder) {
  OwnPath windows;
  if (!env->PathVariable("windir", &windows)) return OwnPath();
  const char* text = windows.Utf8();
  const char* belowDrive = text[0] != '\0' && text[1] == ':' ? text + 2 : text;
  return AsDirectory(OwnPath(std::string(dataFolder.Join("VirtualStore").Utf8()) + belowDrive));
}

bool HoldsFile(Env* env, const OwnPath& dir, const char* name) {
  return env->FileExists(dir.Join(name));
}

// Any of the six files, or what a save leaves of them, is an index of the folder's own.
bool HoldsIndex(Env* env, const OwnPath& dir, bool countUnfinished) {
  for (const char* name : kIndexFileNames) {
    if (HoldsFile(env, dir, name)) return true;
    if (!countUnfinished) continue;
    char other[kMaxPath];
    if ((IndexSave::NewFileName(name, other) && HoldsFile(env, dir, other)) ||
        (IndexSave::OldFileName(name, other) && HoldsFile(env, dir, other))) {
      return true;
    }
  }
  return countUnfinished && HoldsFile(env, dir, kSaveMarkerFile);
}

}  // namespace

IndexLocation::IndexLocation(const OwnPath& directory) : directory_(AsDirectory(directory)) {}

IndexLocation IndexLocation::Resolve(Env* env) {
  IndexLocation location;
  OwnPath chosen;
  if (env->PathVariable(kVariable, &chosen)) {
    location.directory_ = AsDirectory(chosen);  // too long: every open fails
    return location;
  }
  OwnPath data;
  if (!env->UserDataFolder(&data)) return location;
  location.directory_ = AsDirectory(data.Join(kFolderName));
  if (!location.directory_.empty()) {
    location.legacy_ = WindowsFolder(env);
    location.virtualStore_ = VirtualStoreFolder(env, data);
  }
  return location;
}

bool IndexLocation::PathOf(const char* name, OwnPath* out) const {
  *out = OwnPath();
  if (directory_.empty() || directory_.Bytes() + strlen(name) > kMaxOwnPathBytes) return false;
  *out = OwnPath(std::string(directory_.Utf8()) + name);
  return true;
}

IndexLocation IndexLocation::ToLoad(Env* env) const {
  if (legacy_.empty() || directory_.empty() || HoldsIndex(env, directory_, true)) return *this;
  // A save that an earlier version left unfinished there could only be finished by
  // writing that folder: its files are a mix, and loading them would mislead. The
  // VirtualStore copy first: a virtualized predecessor wrote there, and saw it in place of
  // the Windows folder's own.
  for (const OwnPath* folder : {&virtualStore_, &legacy_}) {
    if (!folder->empty() && HoldsIndex(env, *folder, false) &&
        !HoldsFile(env, *folder, kSaveMarkerFile)) {
      return IndexLocation(*folder);
    }
  }
  return *this;
}

}  // namespace quorbix
