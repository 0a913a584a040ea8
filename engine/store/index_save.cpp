#include "engine/store/index_save.h"

#include <cstring>

#include "engine/store/formats.h"

namespace quorbix {

namespace {

// The full path of name in the index directory; false when it does not fit.
bool PathOf(const char* name, char* out) {
  RecordFile directory;  // resolves the index directory
  return directory.FullPath(name, out);
}

bool Exists(const char* name) {
  char path[kMaxPath];
  return PathOf(name, path) && Env::Default()->FileExists(path);
}

bool Remove(const char* name) {
  char path[kMaxPath];
  return PathOf(name, path) && Env::Default()->RemoveFile(path);
}

bool SyncIndexDirectory() {
  RecordFile directory;
  return directory.Directory()[0] != '\0' && Env::Default()->SyncDirectory(directory.Directory());
}

// Renames every new file of names that is still there over its old one; false at the
// first rename that fails.
bool RenameNewFiles(const char* const* names, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    char newName[kMaxPath];
    char from[kMaxPath];
    char to[kMaxPath];
    if (!IndexSave::NewFileName(names[i], newName) || !PathOf(newName, from) ||
        !PathOf(names[i], to)) {
      return false;
    }
    if (Env::Default()->FileExists(from) && !Env::Default()->RenameFile(from, to)) return false;
  }
  return true;
}

}  // namespace

IndexSave::~IndexSave() {
  if (!begun_ || committed_) return;
  for (size_t i = 0; i < count_; ++i) {
    char newName[kMaxPath];
    if (NewFileName(names_[i], newName)) Remove(newName);
  }
}

HRESULT IndexSave::Begin() {
  HRESULT result = Recover();
  begun_ = SUCCEEDED(result);
  return result;
}

HRESULT IndexSave::Remember(const char* name) {
  if (!begun_ || committed_) return E_ENGINE_WRITE;
  for (size_t i = 0; i < count_; ++i) {
    if (strcmp(names_[i], name) == 0) return S_OK;
  }
  if (count_ == kMaxFiles) return E_ENGINE_WRITE;
  names_[count_++] = name;
  return S_OK;
}

HRESULT IndexSave::FinishWrite(RecordFile* file, HRESULT written) {
  if (SUCCEEDED(written)) written = file->Flush();
  if (file->Close() != 0) written = E_ENGINE_WRITE;
  return FAILED(written) ? E_ENGINE_WRITE : S_OK;
}

bool IndexSave::MakeMarker() {
  RecordFile marker;
  bool made = marker.Create(kSaveMarkerFile) == 0 && SUCCEEDED(marker.Flush());
  made = marker.Close() == 0 && made;
  made = made && SyncIndexDirectory();
  if (made) return true;
  // Whether a marker is there decides what the next load takes, so a marker that could
  // not be removed again makes the new files the index all the same.
  Remove(kSaveMarkerFile);
  return Exists(kSaveMarkerFile);
}

HRESULT IndexSave::Commit() {
  if (!begun_ || committed_) return E_ENGINE_WRITE;
  // The new files' own directory entries go to the disk before the marker that vouches
  // for them.
  if (!SyncIndexDirectory() || !MakeMarker()) return E_ENGINE_WRITE;
  committed_ = true;
  // From here on the new files are the index: what fails below the next load finishes.
  if (RenameNewFiles(names_, count_) && SyncIndexDirectory()) Remove(kSaveMarkerFile);
  return S_OK;
}

HRESULT IndexSave::Recover() {
  const size_t kCount = sizeof(kIndexFileNames) / sizeof(kIndexFileNames[0]);
  if (Exists(kSaveMarkerFile)) {
    bool finished =
        RenameNewFiles(kIndexFileNames, kCount) && SyncIndexDirectory() && Remove(kSaveMarkerFile);
    return finished ? S_OK : E_ENGINE_WRITE;
  }
  // Without a marker, new files are what a save began and never vouched for. One that
  // cannot be removed does no harm: nothing reads it, and the next save empties it.
  for (const char* name : kIndexFileNames) {
    char newName[kMaxPath];
    if (NewFileName(name, newName) && Exists(newName)) Remove(newName);
  }
  return S_OK;
}

const char* IndexSave::CurrentName(const char* name, char* out) {
  char newName[kMaxPath];
  const char* current = name;
  if (NewFileName(name, newName) && Exists(kSaveMarkerFile) && Exists(newName)) current = newName;
  if (strlen(current) >= static_cast<size_t>(kMaxPath)) return nullptr;
  strcpy(out, current);
  return out;
}

bool IndexSave::NewFileName(const char* name, char* out) {
  size_t length = strlen(name);
  if (length + sizeof(kNewFileSuffix) > static_cast<size_t>(kMaxPath)) return false;
  memcpy(out, name, length);
  memcpy(out + length, kNewFileSuffix, sizeof(kNewFileSuffix));
  return true;
}

}  // namespace quorbix
