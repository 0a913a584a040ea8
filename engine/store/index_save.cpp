#include "engine/store/index_save.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "engine/store/sharing_retry.h"

namespace quorbix {

namespace {

// How a file on disk compares with what a marker or a save says it holds.
enum class Match { kSame, kDifferent, kError };

// What the marker file says, when it can be told.
enum class MarkerState { kNone, kValid, kDamaged, kError };

constexpr size_t kCompareChunkBytes = 64 * 1024;

// The index directory's files, and the env that reaches them.
struct Folder {
  Env* env;
  const IndexLocation& location;
};

// What name in the index directory is; a name the system cannot examine is noted.
PathKind Examine(const Folder& f, const char* name, SaveObstacle* obstacle) {
  char path[kMaxPath];
  if (!f.location.PathOf(name, path)) return PathKind::kUnknown;
  PathKind kind = f.env->Examine(path);
  if (kind == PathKind::kUnknown && obstacle != nullptr) obstacle->Note(SaveObstacle::kUnknown, path);
  return kind;
}

void NoteDirectory(const Folder& f, const char* name, SaveObstacle* obstacle) {
  char path[kMaxPath];
  if (obstacle != nullptr && f.location.PathOf(name, path)) {
    obstacle->Note(SaveObstacle::kDirectory, path);
  }
}

bool Remove(const Folder& f, const char* name) {
  char path[kMaxPath];
  return f.location.PathOf(name, path) && f.env->RemoveFile(path);
}

// A scanner that holds the old file for a moment only delays the rename over it.
bool Rename(const Folder& f, const char* fromName, const char* toName) {
  char from[kMaxPath];
  char to[kMaxPath];
  if (!f.location.PathOf(fromName, from) || !f.location.PathOf(toName, to)) return false;
  return RetryWhileShared([&] { return f.env->RenameFile(from, to); },
                          [&] { return f.env->Examine(to) != PathKind::kDirectory; });
}

bool SyncIndexDirectory(const Folder& f) {
  return f.location.Directory()[0] != '\0' && f.env->SyncDirectory(f.location.Directory());
}

// Reads size bytes of file into buffer. A read that stops at the end of the file is a
// difference (errno stays 0 there); any other failure is an error, which says nothing
// about the content.
Match ReadExactly(File* file, void* buffer, size_t size) {
  errno = 0;
  if (file->Read(buffer, size)) return Match::kSame;
  return errno == 0 ? Match::kDifferent : Match::kError;
}

// Whether the file name in the index directory holds exactly size bytes whose CRC-32C is
// checksum.
Match CompareFile(const Folder& f, const char* name, uint64_t size, uint32_t checksum) {
  char path[kMaxPath];
  if (!f.location.PathOf(name, path)) return Match::kError;
  errno = 0;
  std::unique_ptr<File> file(f.env->OpenFile(path, FileMode::kRead));
  if (file == nullptr) return errno == ENOENT ? Match::kDifferent : Match::kError;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCompareChunkBytes]);
  if (buffer == nullptr) return Match::kError;
  Checksum sum;
  Match match = Match::kSame;
  for (uint64_t left = size; left > 0 && match == Match::kSame;) {
    size_t piece = left < kCompareChunkBytes ? static_cast<size_t>(left) : kCompareChunkBytes;
    match = ReadExactly(file.get(), buffer.get(), piece);
    sum.Update(buffer.get(), piece);
    left -= piece;
  }
  if (match == Match::kSame) {
    // One byte more must be the end of the file.
    match = ReadExactly(file.get(), buffer.get(), 1);
    if (match == Match::kSame) {
      match = Match::kDifferent;
    } else if (match == Match::kDifferent) {
      match = sum.Value() == checksum ? Match::kSame : Match::kDifferent;
    }
  }
  if (!file->Close() && match == Match::kSame) match = Match::kError;
  return match;
}

bool IsIndexFileName(const char* name) {
  for (const char* known : kSavedFileNames) {
    if (strcmp(known, name) == 0) return true;
  }
  return false;
}

// Whether marker is whole: its own fields agree with its length and checksum, and it
// names index files only, each once.
bool MarkerIsSound(const SaveMarker& marker) {
  if (marker.magic != kSaveMarkerMagic || marker.length != sizeof(SaveMarker) ||
      marker.fileCount == 0 || marker.fileCount > kSavedFileCount ||
      marker.checksum != Checksum::Of(&marker, offsetof(SaveMarker, checksum))) {
    return false;
  }
  for (uint32_t i = 0; i < marker.fileCount; ++i) {
    const SavedFile& file = marker.files[i];
    if (memchr(file.name, '\0', sizeof(file.name)) == nullptr || !IsIndexFileName(file.name)) {
      return false;
    }
    for (uint32_t j = 0; j < i; ++j) {
      if (strcmp(marker.files[j].name, file.name) == 0) return false;
    }
  }
  return true;
}

MarkerState ReadMarker(const Folder& f, SaveMarker* marker, SaveObstacle* obstacle) {
  switch (Examine(f, kSaveMarkerFile, obstacle)) {
    case PathKind::kNothing:
      return MarkerState::kNone;
    case PathKind::kDirectory:
      NoteDirectory(f, kSaveMarkerFile, obstacle);
      return MarkerState::kError;
    case PathKind::kUnknown:
      return MarkerState::kError;
    case PathKind::kFile:
      break;
  }
  char path[kMaxPath];
  if (!f.location.PathOf(kSaveMarkerFile, path)) return MarkerState::kError;
  errno = 0;
  std::unique_ptr<File> file(f.env->OpenFile(path, FileMode::kRead));
  if (file == nullptr) return errno == ENOENT ? MarkerState::kNone : MarkerState::kError;
  Match read = ReadExactly(file.get(), marker, sizeof(*marker));
  if (read == Match::kSame) {
    // One byte more must be the end of the file: a longer marker is another one.
    char extra;
    Match more = ReadExactly(file.get(), &extra, 1);
    if (more == Match::kSame) read = Match::kDifferent;
    if (more == Match::kError) read = Match::kError;
  }
  file->Close();
  if (read == Match::kError) return MarkerState::kError;
  return read == Match::kSame && MarkerIsSound(*marker) ? MarkerState::kValid
                                                        : MarkerState::kDamaged;
}

// Whether each file the marker lists is what it vouches for: the new file while it is
// there, the index file once it was renamed.
Match MarkerMatches(const Folder& f, const SaveMarker& marker, SaveObstacle* obstacle) {
  for (uint32_t i = 0; i < marker.fileCount; ++i) {
    const SavedFile& saved = marker.files[i];
    char newName[kMaxPath];
    if (!IndexSave::NewFileName(saved.name, newName)) return Match::kError;
    const char* current = newName;
    switch (Examine(f, newName, obstacle)) {
      case PathKind::kUnknown:
        return Match::kError;
      case PathKind::kDirectory:
        return Match::kDifferent;
      case PathKind::kFile:
        break;
      case PathKind::kNothing:
        current = saved.name;
        switch (Examine(f, current, obstacle)) {
          case PathKind::kUnknown:
            return Match::kError;
          case PathKind::kFile:
            break;
          default:
            return Match::kDifferent;
        }
        break;
    }
    Match match = CompareFile(f, current, saved.size, saved.checksum);
    if (match != Match::kSame) return match;
  }
  return Match::kSame;
}

// Removes every new file there is. One that cannot be examined or removed does no harm
// once no marker vouches for it: nothing reads it, and the next save empties it.
void RemoveNewFiles(const Folder& f) {
  for (const char* name : kSavedFileNames) {
    char newName[kMaxPath];
    if (IndexSave::NewFileName(name, newName) && Examine(f, newName, nullptr) == PathKind::kFile) {
      Remove(f, newName);
    }
  }
}

// Throws away a save that its marker does not vouch for: the marker first, so that what
// is left behind, whenever this stops, is new files that nothing vouches for.
// A marker that cannot be removed stays pending (and refuses the next save), but with its
// new files gone it vouches for nothing that a load would read.
HRESULT Discard(const Folder& f) {
  const bool removed = Remove(f, kSaveMarkerFile);
  if (removed) SyncIndexDirectory(f);  // a marker that comes back matches nothing and goes again
  RemoveNewFiles(f);
  return removed ? S_OK : E_ENGINE_WRITE;
}

// Renames the new files that marker lists over their old ones and removes the marker.
HRESULT Finish(const Folder& f, const SaveMarker& marker, SaveObstacle* obstacle) {
  for (uint32_t i = 0; i < marker.fileCount; ++i) {
    const char* name = marker.files[i].name;
    char newName[kMaxPath];
    if (!IndexSave::NewFileName(name, newName)) return E_ENGINE_WRITE;
    PathKind kind = Examine(f, newName, obstacle);
    if (kind == PathKind::kUnknown) return E_ENGINE_WRITE;
    if (kind != PathKind::kFile) continue;  // renamed before
    if (!Rename(f, newName, name)) {
      if (Examine(f, name, obstacle) == PathKind::kDirectory) NoteDirectory(f, name, obstacle);
      return E_ENGINE_WRITE;
    }
  }
  // Every rename is on the disk before the marker that vouches for them goes.
  if (!SyncIndexDirectory(f) || !Remove(f, kSaveMarkerFile)) return E_ENGINE_WRITE;
  // A marker that came back after this would still match the files it vouches for.
  SyncIndexDirectory(f);
  return S_OK;
}

}  // namespace

void SaveObstacle::Note(Reason why, const char* fullPath) {
  if (reason != kNone) return;
  reason = why;
  strncpy(path, fullPath, sizeof(path) - 1);
  path[sizeof(path) - 1] = '\0';
}

std::string SaveObstacle::Describe() const {
  switch (reason) {
    case kDirectory:
      return std::string("A folder named ") + path +
             " is in the way: the index needs that name for a file of its own. Move or "
             "rename that folder, then index again.";
    case kUnknown:
      return std::string("Whether ") + path +
             " exists could not be told: the index folder could not be read. Check that "
             "the folder can be read and the disk works, then try again.";
    case kNone:
      break;
  }
  return std::string();
}

IndexSave::IndexSave(Env* env, const IndexLocation& location)
    : env_(env), location_(location) {}

IndexSave::~IndexSave() {
  if (!begun_ || committed_) return;
  const Folder f{env_, location_};
  for (size_t i = 0; i < count_; ++i) {
    char newName[kMaxPath];
    if (NewFileName(files_[i].name, newName)) Remove(f, newName);
  }
}

HRESULT IndexSave::Begin() {
  HRESULT result = Prepare(&obstacle_);
  begun_ = SUCCEEDED(result);
  return result;
}

HRESULT IndexSave::Remember(const char* name, size_t* slot) {
  if (!begun_ || committed_ || strlen(name) >= kSavedNameBytes) return E_ENGINE_WRITE;
  for (size_t i = 0; i < count_; ++i) {
    if (strcmp(files_[i].name, name) == 0) {
      *slot = i;
      return S_OK;
    }
  }
  if (count_ == kSavedFileCount) return E_ENGINE_WRITE;
  files_[count_] = Written{name, 0, 0};
  *slot = count_++;
  return S_OK;
}

HRESULT IndexSave::CreateNewFile(const char* name, RecordFile* file) {
  const Folder f{env_, location_};
  char newName[kMaxPath];
  if (!NewFileName(name, newName)) return E_ENGINE_WRITE;
  if (SUCCEEDED(file->Create(newName))) return S_OK;
  if (Examine(f, newName, &obstacle_) == PathKind::kDirectory) {
    NoteDirectory(f, newName, &obstacle_);
  }
  return E_ENGINE_WRITE;
}

HRESULT IndexSave::FinishWrite(RecordFile* file, HRESULT written, size_t slot,
                               const Checksum& sum) {
  if (SUCCEEDED(written)) written = file->Flush();
  if (FAILED(file->Close())) written = E_ENGINE_WRITE;
  if (FAILED(written)) return E_ENGINE_WRITE;
  files_[slot].size = sum.Size();
  files_[slot].checksum = sum.Value();
  return S_OK;
}

bool IndexSave::NewFilesAsWritten() {
  const Folder f{env_, location_};
  for (size_t i = 0; i < count_; ++i) {
    char newName[kMaxPath];
    if (!NewFileName(files_[i].name, newName)) return false;
    PathKind kind = Examine(f, newName, &obstacle_);
    if (kind == PathKind::kDirectory) NoteDirectory(f, newName, &obstacle_);
    if (kind != PathKind::kFile) return false;
    if (CompareFile(f, newName, files_[i].size, files_[i].checksum) != Match::kSame) return false;
    // A rename cannot put a file where a directory is.
    kind = Examine(f, files_[i].name, &obstacle_);
    if (kind == PathKind::kDirectory) NoteDirectory(f, files_[i].name, &obstacle_);
    if (kind == PathKind::kDirectory || kind == PathKind::kUnknown) return false;
  }
  return true;
}

bool IndexSave::MakeMarker(const SaveMarker& marker) {
  const Folder f{env_, location_};
  RecordFile file(env_, location_);
  if (FAILED(file.Create(kSaveMarkerFile))) {
    if (Examine(f, kSaveMarkerFile, &obstacle_) == PathKind::kDirectory) {
      NoteDirectory(f, kSaveMarkerFile, &obstacle_);
    }
    return false;
  }
  bool made = SUCCEEDED(file.Append(&marker, sizeof(marker))) && SUCCEEDED(file.Flush());
  made = SUCCEEDED(file.Close()) && made;
  made = made && SyncIndexDirectory(f);
  if (made) return true;
  // Whatever of the marker is left vouches for nothing once the new files are gone, as
  // the failed save removes them.
  Remove(f, kSaveMarkerFile);
  return false;
}

HRESULT IndexSave::Commit() {
  const Folder f{env_, location_};
  if (!begun_ || committed_ || count_ == 0) return E_ENGINE_WRITE;
  // A new file removed, swapped or cut since it was written must not become the index.
  if (!NewFilesAsWritten()) return E_ENGINE_WRITE;
  SaveMarker marker = {};
  marker.magic = kSaveMarkerMagic;
  marker.length = sizeof(marker);
  marker.fileCount = static_cast<uint32_t>(count_);
  for (size_t i = 0; i < count_; ++i) {
    strcpy(marker.files[i].name, files_[i].name);
    marker.files[i].size = files_[i].size;
    marker.files[i].checksum = files_[i].checksum;
  }
  marker.checksum = Checksum::Of(&marker, offsetof(SaveMarker, checksum));
  // The new files' own directory entries go to the disk before the marker that vouches
  // for them.
  if (!SyncIndexDirectory(f) || !MakeMarker(marker)) return E_ENGINE_WRITE;
  committed_ = true;
  // From here on the new files are the index: what fails below the next load finishes.
  Finish(f, marker, nullptr);
  return S_OK;
}

HRESULT IndexSave::Recover(SaveObstacle* obstacle) {
  const Folder f{env_, location_};
  SaveMarker marker;
  switch (ReadMarker(f, &marker, obstacle)) {
    case MarkerState::kError:
      return E_ENGINE_WRITE;
    case MarkerState::kNone:
      // New files without a marker are what a save began and never vouched for.
      for (const char* name : kSavedFileNames) {
        char newName[kMaxPath];
        if (!NewFileName(name, newName)) continue;
        PathKind kind = Examine(f, newName, obstacle);
        if (kind == PathKind::kUnknown) return E_ENGINE_WRITE;
        if (kind == PathKind::kFile) Remove(f, newName);
      }
      return S_OK;
    case MarkerState::kDamaged:
      return Discard(f);
    case MarkerState::kValid:
      break;
  }
  switch (MarkerMatches(f, marker, obstacle)) {
    case Match::kError:
      return E_ENGINE_WRITE;
    case Match::kDifferent:
      return Discard(f);
    case Match::kSame:
      break;
  }
  return Finish(f, marker, obstacle);
}

HRESULT IndexSave::Prepare(SaveObstacle* obstacle) {
  const Folder f{env_, location_};
  HRESULT result = Recover(obstacle);
  if (FAILED(result)) return result;
  if (Examine(f, kSaveMarkerFile, obstacle) == PathKind::kDirectory) {
    NoteDirectory(f, kSaveMarkerFile, obstacle);
    return E_ENGINE_WRITE;
  }
  for (const char* name : kSavedFileNames) {
    char newName[kMaxPath];
    if (!NewFileName(name, newName)) return E_ENGINE_WRITE;
    for (const char* target : {static_cast<const char*>(newName), name}) {
      if (Examine(f, target, obstacle) == PathKind::kDirectory) {
        NoteDirectory(f, target, obstacle);
        return E_ENGINE_WRITE;
      }
    }
  }
  return S_OK;
}

const char* IndexSave::CurrentName(const char* name, char* out) const {
  const Folder f{env_, location_};
  char newName[kMaxPath];
  const char* current = name;
  if (NewFileName(name, newName) && Examine(f, newName, nullptr) == PathKind::kFile) {
    SaveMarker marker;
    if (ReadMarker(f, &marker, nullptr) == MarkerState::kValid) {
      for (uint32_t i = 0; i < marker.fileCount; ++i) {
        if (strcmp(marker.files[i].name, name) == 0) current = newName;
      }
    }
  }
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
