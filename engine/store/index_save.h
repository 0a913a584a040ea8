// Replacing the index files all at once. A save writes every new file beside its old
// one under a temporary name, checking each write, flush and close; only when all are
// whole on the disk does it make the marker file, rename each new file over its old one
// and remove the marker. A process that ends at any moment thus leaves either the old
// files (no marker: the new ones are thrown away) or a marker with the new files (the
// next load or save finishes the renames).
#pragma once

#include <cstddef>
#include <vector>

#include "engine/platform/hresult.h"
#include "engine/store/record_file.h"

namespace quorbix {

class IndexSave {
 public:
  IndexSave() = default;
  // A save that did not reach its commit removes the new files it began.
  virtual ~IndexSave();

  IndexSave(const IndexSave&) = delete;
  IndexSave& operator=(const IndexSave&) = delete;

  // Settles what an earlier save left behind (see Recover); a save writes nothing until
  // this succeeded. S_OK or E_ENGINE_WRITE.
  HRESULT Begin();
  // Writes the blocks whose count is not 0, in order, as the new version of name (a name
  // of formats.h, which must outlive the save). S_OK or E_ENGINE_WRITE.
  template <typename Block>
  HRESULT WriteBlocks(const char* name, const std::vector<Block*>& blocks);
  // Makes every file written the index. S_OK once the new files are the index, even when
  // a rename is left to the next load; E_ENGINE_WRITE with the old files untouched when
  // the switch could not be made.
  HRESULT Commit();

  // Finishes the renames of a save that made its marker, or removes the new files of one
  // that did not. E_ENGINE_WRITE when a rename or the marker's removal failed: the marker
  // then stays and the new files are still the index (see CurrentName).
  static HRESULT Recover();
  // The name under which the index's version of name is stored: its new file while an
  // unfinished replacement keeps one, else name itself. out holds kMaxPath bytes.
  static const char* CurrentName(const char* name, char* out);
  // Writes name's new file name into out (kMaxPath bytes); false when it does not fit.
  static bool NewFileName(const char* name, char* out);

 private:
  static constexpr size_t kMaxFiles = 8;

  HRESULT Remember(const char* name);
  HRESULT FinishWrite(RecordFile* file, HRESULT written);
  bool MakeMarker();

  const char* names_[kMaxFiles] = {};
  size_t count_ = 0;
  bool begun_ = false;
  bool committed_ = false;
};

template <typename Block>
HRESULT IndexSave::WriteBlocks(const char* name, const std::vector<Block*>& blocks) {
  HRESULT result = Remember(name);
  if (FAILED(result)) return result;
  char newName[kMaxPath];
  RecordFile file;
  if (!NewFileName(name, newName) || file.Create(newName) != 0) return E_ENGINE_WRITE;
  for (const Block* block : blocks) {
    if (block->count == 0) continue;
    result = file.Append(block, sizeof(Block));
    if (FAILED(result)) break;
  }
  return FinishWrite(&file, result);
}

}  // namespace quorbix
