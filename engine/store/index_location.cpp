#include "engine/store/index_location.h"

#include <cstring>

#include "engine/store/formats.h"
#include "engine/store/index_save.h"

namespace quorbix {

namespace {

// The Windows folder that earlier versions kept the index in: "windir", ending in the
// separator; false when it is unset or does not fit.
bool WindowsFolder(Env* env, char* out) {
  char value[kMaxPath];
  uint32_t length = env->GetVariable("windir", value, sizeof(value));
  return length > 0 && length < sizeof(value) && IndexLocation::Compose(value, nullptr, out);
}

// The user's VirtualStore copy of the Windows folder, ending in the separator: where UAC's
// file virtualization put what a 32-bit predecessor wrote into the Windows folder. The
// Windows folder's path, its drive left out, below "VirtualStore" in the user's local data
// folder; false when either is unknown or it does not fit.
bool VirtualStoreFolder(Env* env, const char* dataFolder, char* out) {
  char windows[kMaxPath];
  uint32_t length = env->GetVariable("windir", windows, sizeof(windows));
  if (length == 0 || length >= sizeof(windows)) return false;
  const char* belowDrive = windows[0] != '\0' && windows[1] == ':' ? windows + 2 : windows;
  char store[kMaxPath];
  return JoinPath(dataFolder, "VirtualStore", store) &&
         strlen(store) + strlen(belowDrive) + 1 < static_cast<size_t>(kMaxPath) &&
         IndexLocation::Compose(strcat(store, belowDrive), nullptr, out);
}

bool HoldsFile(Env* env, const char* dir, const char* name) {
  char path[kMaxPath];
  return JoinPath(dir, name, path) && env->FileExists(path);
}

// Any of the six files, or what a save leaves of them, is an index of the folder's own.
bool HoldsIndex(Env* env, const char* dir, bool countUnfinished) {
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

IndexLocation::IndexLocation(const char* directory) {
  if (directory != nullptr) Compose(directory, nullptr, directory_);
}

IndexLocation IndexLocation::Resolve(Env* env) {
  IndexLocation location;
  char chosen[kMaxPath];
  uint32_t length = env->GetVariable(kVariable, chosen, sizeof(chosen));
  if (length >= sizeof(chosen)) return location;  // does not fit: every open fails
  if (length > 0) {
    Compose(chosen, nullptr, location.directory_);
    return location;
  }
  char data[kMaxPath];
  if (!env->UserDataFolder(data, sizeof(data))) return location;
  if (Compose(nullptr, data, location.directory_)) {
    WindowsFolder(env, location.legacy_);
    VirtualStoreFolder(env, data, location.virtualStore_);
  }
  return location;
}

bool IndexLocation::PathOf(const char* name, char* out) const {
  const size_t dirLength = strlen(directory_);
  const size_t nameLength = strlen(name);
  if (dirLength == 0 || dirLength + nameLength >= static_cast<size_t>(kMaxPath)) {
    out[0] = '\0';
    return false;
  }
  memcpy(out, directory_, dirLength);
  memcpy(out + dirLength, name, nameLength + 1);
  return true;
}

IndexLocation IndexLocation::ToLoad(Env* env) const {
  if (legacy_[0] == '\0' || directory_[0] == '\0' || HoldsIndex(env, directory_, true)) {
    return *this;
  }
  // A save that an earlier version left unfinished there could only be finished by
  // writing that folder: its files are a mix, and loading them would mislead. The
  // VirtualStore copy first: a virtualized predecessor wrote there, and saw it in place of
  // the Windows folder's own.
  const char* const earlier[] = {virtualStore_, legacy_};
  for (const char* folder : earlier) {
    if (folder[0] != '\0' && HoldsIndex(env, folder, false) &&
        !HoldsFile(env, folder, kSaveMarkerFile)) {
      return IndexLocation(folder);
    }
  }
  return *this;
}

}  // namespace quorbix
