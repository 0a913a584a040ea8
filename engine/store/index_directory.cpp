#include "engine/store/index_directory.h"

#include "engine/store/formats.h"
#include "engine/store/index_save.h"

namespace quorbix {

namespace {

// The Windows folder that earlier versions kept the index in: "windir", ending in the
// separator; false when it is unset or does not fit.
bool WindowsFolder(char* out) {
  char value[kMaxPath];
  uint32_t length = Env::Default()->GetVariable("windir", value, sizeof(value));
  return length > 0 && length < sizeof(value) && IndexDirectory::Compose(value, nullptr, out);
}

bool HoldsFile(const char* dir, const char* name) {
  char path[kMaxPath];
  return JoinPath(dir, name, path) && Env::Default()->FileExists(path);
}

// Any of the six files, or what a save leaves of them, is an index of the folder's own.
bool HoldsIndex(const char* dir, bool countUnfinished) {
  for (const char* name : kIndexFileNames) {
    if (HoldsFile(dir, name)) return true;
    char newName[kMaxPath];
    if (countUnfinished && IndexSave::NewFileName(name, newName) && HoldsFile(dir, newName)) {
      return true;
    }
  }
  return countUnfinished && HoldsFile(dir, kSaveMarkerFile);
}

}  // namespace

bool IndexDirectory::Resolve(char* out) {
  char chosen[kMaxPath];
  uint32_t length = Env::Default()->GetVariable(kVariable, chosen, sizeof(chosen));
  if (length >= sizeof(chosen)) {  // does not fit: every open fails
    out[0] = '\0';
    return false;
  }
  if (length > 0) return Compose(chosen, nullptr, out);
  char data[kMaxPath];
  if (!Env::Default()->UserDataFolder(data, sizeof(data))) {
    out[0] = '\0';
    return false;
  }
  return Compose(nullptr, data, out);
}

bool IndexDirectory::LegacyToLoad(char* out) {
  out[0] = '\0';
  char chosen[kMaxPath];
  if (Env::Default()->GetVariable(kVariable, chosen, sizeof(chosen)) > 0) return false;
  char own[kMaxPath];
  char windows[kMaxPath];
  if (!Resolve(own) || !WindowsFolder(windows) || HoldsIndex(own, true)) return false;
  // A save that an earlier version left unfinished there could only be finished by
  // writing that folder: its files are a mix, and loading them would mislead.
  if (!HoldsIndex(windows, false) || HoldsFile(windows, kSaveMarkerFile)) return false;
  strcpy(out, windows);
  return true;
}

}  // namespace quorbix
