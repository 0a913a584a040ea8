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
  OwnPath path;
  if (!f.location.PathOf(name, &path)) return PathKind::kUnknown;
  PathKind kind = f.env->Examine(path);
  if (kind == PathKind::kUnknown && obstacle != nullptr) obstacle->Note(SaveObstacle::kUnknown, path);
  return kind;
}

void NoteDirectory(const Folder& f, const char* name, SaveObstacle* obstacle) {
  OwnPath path;
  if (obstacle != nullptr && f.location.PathOf(name, &path)) {
    obstacle->Note(SaveObstacle::kDirectory, path);
  }
}

void NoteAt(const Folder& f, const char* name, SaveObstacle::Reason why, SaveObstacle* obstacle) {
  OwnPath path;
  if (obstacle != nullptr && f.location.PathOf(name, &path)) obstacle->Note(why, path);
}

bool OldFileName(const char* name, char* out) { return IndexSave::OldFileName(name, out); }

bool Suffixed(const char* name, const char* suffix, char* out) {
  size_t length = strlen(name);
  size_t suffixBytes = strlen(suffix) + 1;
  if (length + suffixBytes > static_cast<size_t>(kMaxPath)) return false;
  memcpy(out, name, length);
  memcpy(out + length, suffix, suffixBytes);
  return true;
}

bool Remove(const Folder& f, const char* name) {
  OwnPath path;
  return f.location.PathOf(name, &path) && f.env->RemoveFile(path);
}

// A scanner that holds the old file for a moment only delays the rename over it.
bool Rename(const Folder& f, const char* fromName, const char* toName) {
  OwnPath from;
  OwnPath to;
  if (!f.location.PathOf(fromName, &from) || !f.location.PathOf(toName, &to)) return false;
  return RetryWhileShared([&] { return f.env->RenameFile(from, to); },
                          [&] { return f.env->Examine(to) != PathKind::kDirectory; });
}

bool SyncIndexDirectory(const Folder& f) {
  return !f.location.Directory().empty() && f.env->SyncDirectory(f.location.Directory());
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
  OwnPath path;
  if (!f.location.PathOf(name, &path)) return Match::kError;
  errno = 0;
  std::unique_ptr<File> file(f.env->OpenOwnFile(path, FileMode::kRead));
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
  if ((marker.magic != kSaveMarkerMagic && marker.magic != kFirstSaveMarkerMagic) ||
      marker.length != sizeof(SaveMarker) ||
      marker.fileCount == 0 || marker.fileCount > kSavedFileCount ||
      marker.checksum != Checksum::Of(&marker, offsetof(SaveMarker, checksum))) {
    return false;
  }
  for (uint32_t i = 0; i < marker.fileCount; ++i) {
    const SavedFile& file = marker.files[i];
    const uint32_t flags = marker.magic == kSaveMarkerMagic ? kSavedOldKeptAside : 0;
    if (memchr(file.name, '\0', sizeof(file.name)) == nullptr || !IsIndexFileName(file.name) ||
        (file.flags & ~flags) != 0) {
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
  OwnPath path;
  if (!f.location.PathOf(kSaveMarkerFile, &path)) return MarkerState::kError;
  errno = 0;
  std::unique_ptr<File> file(f.env->OpenOwnFile(path, FileMode::kRead));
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
// there, the index file once it was renamed. A missing new file counts as renamed only
// when the index file under its name is the one the marker lists.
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

// Whether each index file the marker lists is now exactly the new version it vouches for;
// the first one that is not is noted.
bool IndexFilesMatch(const Folder& f, const SaveMarker& marker, SaveObstacle* obstacle) {
  for (uint32_t i = 0; i < marker.fileCount; ++i) {
    const SavedFile& saved = marker.files[i];
    if (CompareFile(f, saved.name, saved.size, saved.checksum) != Match::kSame) {
      NoteAt(f, saved.name, SaveObstacle::kChanged, obstacle);
      return false;
    }
  }
  return true;
}

// Removes the new files and the old files kept aside that no marker vouches for (an old
// file is never put back without one: the marker alone tells which index it belongs to).
// E_ENGINE_WRITE when a name could not be examined (never taken for missing), or an old
// file stays: the next save would take it for the one it kept aside. A new file that
// stays does no harm: nothing reads it, and the next save empties it.
HRESULT RemoveLeftovers(const Folder& f, SaveObstacle* obstacle) {
  HRESULT result = S_OK;
  for (const char* name : kSavedFileNames) {
    char newName[kMaxPath];
    char oldName[kMaxPath];
    if (!IndexSave::NewFileName(name, newName) || !OldFileName(name, oldName)) continue;
    for (const char* leftover : {static_cast<const char*>(newName),
                                 static_cast<const char*>(oldName)}) {
      PathKind kind = Examine(f, leftover, obstacle);
      if (kind == PathKind::kUnknown) result = E_ENGINE_WRITE;
      if (kind != PathKind::kFile || Remove(f, leftover) || leftover == newName) continue;
      NoteAt(f, leftover, SaveObstacle::kHeld, obstacle);
      result = E_ENGINE_WRITE;
    }
  }
  return result;
}

// Removes the marker once what it vouches for (or what replaced it) is on the disk.
HRESULT RemoveMarker(const Folder& f, SaveObstacle* obstacle) {
  if (!SyncIndexDirectory(f)) return E_ENGINE_WRITE;
  if (!Remove(f, kSaveMarkerFile)) {
    NoteAt(f, kSaveMarkerFile, SaveObstacle::kHeld, obstacle);
    return E_ENGINE_WRITE;
  }
  // A marker that came back after this would vouch for files that are no longer there
  // as it says, and go again.
  SyncIndexDirectory(f);
  return S_OK;
}

// Throws away a save that its marker does not vouch for: the marker first, so that what
// is left behind, whenever this stops, is new files that nothing vouches for.
// A marker that cannot be removed stays pending (and refuses the next save), but with its
// new files gone it vouches for nothing that a load would read.
HRESULT Discard(const Folder& f) {
  const bool removed = Remove(f, kSaveMarkerFile);
  if (removed) SyncIndexDirectory(f);  // a marker that comes back matches nothing and goes again
  RemoveLeftovers(f, nullptr);
  return removed ? S_OK : E_ENGINE_WRITE;
}

// Moves the old index file of saved aside (unless it is aside already or gone) and renames
// its new file over it. A new file that is not there (or no longer) is left to the check
// that follows; so is an old file that another program took away meanwhile.
bool Replace(const Folder& f, const SavedFile& saved, SaveObstacle* obstacle) {
  char newName[kMaxPath];
  char oldName[kMaxPath];
  if (!IndexSave::NewFileName(saved.name, newName) || !OldFileName(saved.name, oldName)) {
    return false;
  }
  PathKind kind = Examine(f, newName, obstacle);
  if (kind == PathKind::kUnknown) return false;
  if (kind != PathKind::kFile) return true;
  if ((saved.flags & kSavedOldKeptAside) != 0) {
    kind = Examine(f, oldName, obstacle);
    if (kind == PathKind::kUnknown || kind == PathKind::kDirectory) return false;
    if (kind == PathKind::kNothing) {
      kind = Examine(f, saved.name, obstacle);
      if (kind == PathKind::kUnknown) return false;
      if (kind == PathKind::kFile && !Rename(f, saved.name, oldName) &&
          Examine(f, saved.name, obstacle) != PathKind::kNothing) {
        NoteAt(f, saved.name, SaveObstacle::kHeld, obstacle);
        return false;
      }
    }
  }
  if (Rename(f, newName, saved.name)) return true;
  if (Examine(f, newName, obstacle) == PathKind::kNothing) return true;
  if (Examine(f, saved.name, obstacle) == PathKind::kDirectory) {
    NoteDirectory(f, saved.name, obstacle);
  } else {
    NoteAt(f, saved.name, SaveObstacle::kHeld, obstacle);
  }
  return false;
}

// Completes the save that marker lists: every new file takes its index file's name, the
// old one kept aside; then each index file is read back against the marker, and only then
// does the marker go, and with it the old files. E_ENGINE_WRITE (the marker kept) when a
// step failed or a file is not the one the marker lists.
HRESULT Finish(const Folder& f, const SaveMarker& marker, SaveObstacle* obstacle) {
  for (uint32_t i = 0; i < marker.fileCount; ++i) {
    if (!Replace(f, marker.files[i], obstacle)) return E_ENGINE_WRITE;
  }
  if (!IndexFilesMatch(f, marker, obstacle)) return E_ENGINE_WRITE;
  HRESULT result = RemoveMarker(f, obstacle);
  if (SUCCEEDED(result)) RemoveLeftovers(f, nullptr);
  return result;
}

// Puts the old index back over what the save marker lists has done so far: each old file
// kept aside takes its name again, an index file that had no old version goes, and only
// then the marker and the new files. A marker of the earlier format kept nothing aside:
// its save is thrown away (see Discard). E_ENGINE_WRITE (the marker kept) when a step
// failed.
HRESULT RollBack(const Folder& f, const SaveMarker& marker, SaveObstacle* obstacle) {
  if (marker.magic == kFirstSaveMarkerMagic) return Discard(f);
  for (uint32_t i = 0; i < marker.fileCount; ++i) {
    const SavedFile& saved = marker.files[i];
    char oldName[kMaxPath];
    if (!OldFileName(saved.name, oldName)) return E_ENGINE_WRITE;
    PathKind kind = Examine(f, oldName, obstacle);
    if (kind == PathKind::kUnknown) return E_ENGINE_WRITE;
    const bool keptAside = (saved.flags & kSavedOldKeptAside) != 0;
    if (kind == PathKind::kFile) {
      if (!Rename(f, oldName, saved.name)) {
        NoteAt(f, saved.name, SaveObstacle::kHeld, obstacle);
        return E_ENGINE_WRITE;
      }
    } else if (!keptAside) {
      kind = Examine(f, saved.name, obstacle);
      if (kind == PathKind::kUnknown) return E_ENGINE_WRITE;
      if (kind == PathKind::kFile && !Remove(f, saved.name)) {
        NoteAt(f, saved.name, SaveObstacle::kHeld, obstacle);
        return E_ENGINE_WRITE;
      }
    }
  }
  HRESULT result = RemoveMarker(f, obstacle);
  if (SUCCEEDED(result)) RemoveLeftovers(f, nullptr);
  return result;
}

}  // namespace

void SaveObstacle::Note(Reason why, const OwnPath& fullPath) {
  if (reason != kNone) return;
  reason = why;
  path = fullPath;
}

std::string SaveObstacle::Describe() const {
  switch (reason) {
    case kDirectory:
      return std::string("A folder named ") + path.Utf8() +
             " is in the way: the index needs that name for a file of its own. Move or "
             "rename that folder, then index again.";
    case kUnknown:
      return std::string("Whether ") + path.Utf8() +
             " exists could not be told: the index folder could not be read. Check that "
             "the folder can be read and the disk works, then try again.";
    case kChanged:
      return std::string("Another program removed or changed ") + path.Utf8() +
             " while the index was saved: the old index was kept. Let that program (a virus "
             "scanner, a sync or backup tool) leave the index folder alone, then index again.";
    case kHeld:
      return std::string(path.Utf8()) +
             " could not be replaced or removed: another program holds it, or it is read "
             "only. The old index was kept where it could be. Close that program or clear "
             "the file's read-only attribute, then index again.";
    case kFolderChanged:
      return std::string("The index folder ") + path.Utf8() +
             " was removed or replaced by another folder while the index was saved, so the "
             "new index is not in it. Leave the folder in place, then index again.";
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
  // A folder that cannot be told apart now is not checked at the end.
  folderKnown_ = begun_ && env_->OwnDirectoryIdentity(location_.Directory(), &folder_);
  return result;
}

bool IndexSave::SameFolder() {
  FileIdentity now;
  if (!folderKnown_ ||
      (env_->OwnDirectoryIdentity(location_.Directory(), &now) && now == folder_)) {
    return true;
  }
  obstacle_.Note(SaveObstacle::kFolderChanged, location_.Directory());
  return false;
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
    if (kind == PathKind::kNothing) NoteAt(f, newName, SaveObstacle::kChanged, &obstacle_);
    if (kind != PathKind::kFile) return false;
    Match match = CompareFile(f, newName, files_[i].size, files_[i].checksum);
    if (match == Match::kDifferent) NoteAt(f, newName, SaveObstacle::kChanged, &obstacle_);
    if (match != Match::kSame) return false;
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
    PathKind old = Examine(f, files_[i].name, &obstacle_);
    if (old == PathKind::kUnknown) return E_ENGINE_WRITE;
    if (old == PathKind::kFile) marker.files[i].flags = kSavedOldKeptAside;
  }
  marker.checksum = Checksum::Of(&marker, offsetof(SaveMarker, checksum));
  // The new files' own directory entries go to the disk before the marker that vouches
  // for them.
  if (!SyncIndexDirectory(f) || !MakeMarker(marker)) return E_ENGINE_WRITE;
  committed_ = true;
  // The renames go by path: in a folder put in the index folder's place they would move
  // another program's files.
  if (!SameFolder()) return E_ENGINE_WRITE;
  // Success only for the whole new index in the folder the save began in; otherwise the
  // old one goes back, unless the folder itself is another one now (nothing of it is
  // this save's to touch).
  HRESULT result = Finish(f, marker, &obstacle_);
  if (SUCCEEDED(result) && SameFolder()) return S_OK;
  if (SameFolder()) RollBack(f, marker, &obstacle_);
  return E_ENGINE_WRITE;
}

HRESULT IndexSave::Recover(SaveObstacle* obstacle) {
  const Folder f{env_, location_};
  SaveMarker marker;
  switch (ReadMarker(f, &marker, obstacle)) {
    case MarkerState::kError:
      return E_ENGINE_WRITE;
    case MarkerState::kNone:
      // New files without a marker are what a save began and never vouched for; old
      // files kept aside without one, what a completed save had yet to remove.
      return RemoveLeftovers(f, obstacle);
    case MarkerState::kDamaged:
      return Discard(f);
    case MarkerState::kValid:
      break;
  }
  switch (MarkerMatches(f, marker, obstacle)) {
    case Match::kError:
      return E_ENGINE_WRITE;
    case Match::kDifferent:
      return RollBack(f, marker, obstacle);
    case Match::kSame:
      break;
  }
  // A completion that fails part-way stays pending: the files it vouches for are still
  // all there, and the next load or save goes on with it.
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
    char oldName[kMaxPath];
    if (!NewFileName(name, newName) || !OldFileName(name, oldName)) return E_ENGINE_WRITE;
    for (const char* target : {static_cast<const char*>(newName), name,
                               static_cast<const char*>(oldName)}) {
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
  return Suffixed(name, kNewFileSuffix, out);
}

bool IndexSave::OldFileName(const char* name, char* out) {
  return Suffixed(name, kOldFileSuffix, out);
}

}  // namespace quorbix
