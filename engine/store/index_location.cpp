#include "engine/store/index_location.h"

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

bool HoldsFile(Env* env, const char* dir, const char* name) {
  char path[kMaxPath];
  return JoinPath(dir, name, path) && env->FileExists(path);
}

// Any of the six files, or what a save leaves of them, is an index of the folder's own.
bool HoldsIndex(Env* env, const char* dir, bool countUnfinished) {
  for (const char* name : kIndexFileNames) {
    if (HoldsFile(env, dir, name)) return true;
    char newName[kMaxPath];
    if (countUnfinished && IndexSave::NewFileName(name, newName) &&
        HoldsFile(env, dir, newName)) {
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
  if (Compose(nullptr, data, location.directory_)) WindowsFolder(env, location.legacy_);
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
  // writing that folder: its files are a mix, and loading them would mislead.
  if (!HoldsIndex(env, legacy_, false) || HoldsFile(env, legacy_, kSaveMarkerFile)) {
    return *this;
  }
  return IndexLocation(legacy_);
}

}  // namespace quorbix
