// Replacing the index files all at once. A save writes every new file beside its old
// one under a temporary name, checking each write, flush and close, and keeps the size
// and checksum of what it wrote. Only when every new file is still exactly that does it
// make the marker file, which lists them with their sizes and checksums, then moves each
// old file aside under a name of its own and renames the new file to its name. Once every
// index file reads back as the marker lists it, the marker goes, and then the old files.
// A process that ends at any moment thus leaves either the old files (no marker, or one
// that does not vouch for what is there: the old files are put back and the new ones
// thrown away) or a marker with the new files it vouches for (the next load or save
// finishes the renames). "Not there" never counts as "renamed": a new file that is gone
// counts only when its index file is the one the marker lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/hresult.h"
#include "engine/store/checksum.h"
#include "engine/store/formats.h"
#include "engine/store/index_location.h"
#include "engine/store/record_file.h"

namespace quorbix {

// What stood in the way of a save, or of settling one that an earlier save left, when a
// path is to blame: a directory where a file must go, a name the system could not say
// anything about, a file that another program removed or changed, one that could not be
// renamed or removed, or the index folder itself removed or replaced.
struct SaveObstacle {
  enum Reason { kNone, kDirectory, kUnknown, kChanged, kHeld, kFolderChanged };
  Reason reason = kNone;
  OwnPath path;  // the full path

  // Keeps the first obstacle met: the later ones are its consequences.
  void Note(Reason why, const OwnPath& fullPath);
  // What is in the way and what to do, in words for the user (UTF-8, as the path);
  // empty for kNone.
  std::string Describe() const;
};

class IndexSave {
 public:
  // A save into location's directory, reached through env (borrowed, must outlive it).
  IndexSave(Env* env, const IndexLocation& location);
  // A save that did not reach its commit removes the new files it began.
  ~IndexSave();

  IndexSave(const IndexSave&) = delete;
  IndexSave& operator=(const IndexSave&) = delete;

  // Settles what an earlier save left behind and makes sure no directory stands where a
  // file of the save must go (see Prepare); a save writes nothing until this succeeded.
  // S_OK or E_ENGINE_WRITE.
  HRESULT Begin();
  // Writes the blocks whose count is not 0, in order, as the new version of name (a name
  // of formats.h, which must outlive the save). S_OK or E_ENGINE_WRITE.
  template <typename Block>
  HRESULT WriteBlocks(const char* name, const std::vector<Block*>& blocks);
  // Makes every file written the index, once each new file is found to be what was
  // written. S_OK only when every index file was read back as the new version, in the
  // folder the save began in. Otherwise E_ENGINE_WRITE, and the old files are put back;
  // where even that fails, the marker stays and the next load completes the save (when
  // every file it vouches for is there) or puts the old files back.
  HRESULT Commit();
  // The path that made Begin, WriteBlocks or Commit fail, when one did.
  const SaveObstacle& Obstacle() const { return obstacle_; }

  // Finishes the renames of a save whose marker vouches for the files it finds, or puts
  // the old files back and throws away the new files (and the marker) of one whose marker
  // does not match them; a damaged marker goes with the new files. E_ENGINE_WRITE when it could not be settled: a rename or the marker's
  // removal failed, or a name could not be examined or read (never taken for missing).
  // The marker then stays, and the files it vouches for are still the index (see
  // CurrentName). The path to blame, if any, goes to *obstacle (may be null).
  HRESULT Recover(SaveObstacle* obstacle);
  // Recover, then E_ENGINE_WRITE when a directory stands where the marker, a new file or
  // an index file must go, so that a save that could not end is refused before it starts.
  HRESULT Prepare(SaveObstacle* obstacle);
  // The name under which the index's version of name is stored: its new file while a
  // marker that vouches for it is there, else name itself. out holds kMaxPath bytes.
  const char* CurrentName(const char* name, char* out) const;
  // Writes name's new file name into out (kMaxPath bytes); false when it does not fit.
  static bool NewFileName(const char* name, char* out);
  // Writes the name under which a save keeps name's old file aside into out (kMaxPath
  // bytes); false when it does not fit.
  static bool OldFileName(const char* name, char* out);

 private:
  struct Written {
    const char* name;
    uint64_t size;
    uint32_t checksum;
  };

  HRESULT Remember(const char* name, size_t* slot);
  // Creates the new file of name in file; E_ENGINE_WRITE (the obstacle noted) when it
  // cannot be created.
  HRESULT CreateNewFile(const char* name, RecordFile* file);
  HRESULT FinishWrite(RecordFile* file, HRESULT written, size_t slot, const Checksum& sum);
  // Every new file is still what was written and nothing but a file stands at its name.
  bool NewFilesAsWritten();
  bool MakeMarker(const SaveMarker& marker);
  // Whether the index directory is still the one Begin found (when it could be told);
  // the obstacle is noted when not.
  bool SameFolder();

  Env* env_;
  IndexLocation location_;
  Written files_[kSavedFileCount] = {};
  size_t count_ = 0;
  bool begun_ = false;
  bool committed_ = false;
  bool folderKnown_ = false;
  FileIdentity folder_;
  SaveObstacle obstacle_;
};

template <typename Block>
HRESULT IndexSave::WriteBlocks(const char* name, const std::vector<Block*>& blocks) {
  size_t slot = 0;
  HRESULT result = Remember(name, &slot);
  if (FAILED(result)) return result;
  RecordFile file(env_, location_);
  result = CreateNewFile(name, &file);
  if (FAILED(result)) return result;
  Checksum sum;
  for (const Block* block : blocks) {
    if (block->count == 0) continue;
    result = file.Append(block, sizeof(Block));
    if (FAILED(result)) break;
    sum.Update(block, sizeof(Block));
  }
  return FinishWrite(&file, result, slot, sum);
}

}  // namespace quorbix
