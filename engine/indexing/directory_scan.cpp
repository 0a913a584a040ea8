#include "engine/indexing/directory_scan.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/readers/document_types.h"

namespace quorbix {

namespace {

// The name under which the ANSI calls reach the entry: its long name when the code page
// holds it, else its short name; null when it has none.
const char* OpenableName(const FindData& data) {
  if (!HoldsUnshownCharacters(data.cFileName)) return data.cFileName;
  return data.cAlternateFileName[0] != '\0' ? data.cAlternateFileName : nullptr;
}

// A cloud provider's placeholder (OneDrive's "online only" files, an offline file) fetches
// its content when it is read: a build would download every such document of a synced
// folder. Its directory entry carries the attributes that say so.
bool RecallsFromCloud(const FindData& data) {
  return (data.dwFileAttributes & (kFileAttributeOffline | kFileAttributeRecallOnOpen |
                                   kFileAttributeRecallOnDataAccess)) != 0;
}

}  // namespace

void DirectoryScan::Scan(const char* dir) {
  // A directory reached again through a link below it would be walked without end.
  FileIdentity identity;
  bool known = env_->DirectoryIdentity(dir, &identity);
  if (known && std::find(ancestors_.begin(), ancestors_.end(), identity) != ancestors_.end()) {
    return;
  }
  if (known) {
    try {
      ancestors_.push_back(identity);
    } catch (const std::bad_alloc&) {
      return;  // without its identity on the stack a cycle through it could not end
    }
  }

  char pattern[kMaxPath];
  FindData data;
  FindHandle* search = nullptr;
  if (JoinPath(dir, "*.*", pattern)) search = env_->FindFirst(pattern, &data);
  if (search != nullptr) {
    do {
      data.cFileName[kMaxPath - 1] = '\0';
      data.cAlternateFileName[sizeof(data.cAlternateFileName) - 1] = '\0';
      if (strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0) continue;
      const bool directory = (data.dwFileAttributes & kFileAttributeDirectory) != 0;
      const char* name = OpenableName(data);
      // A directory that cannot be named cannot be searched; a file that cannot be named
      // keeps its place in the lists under its shown name but is never opened.
      if (name == nullptr && directory) continue;
      // An entry whose full path does not fit a path buffer is passed over.
      char path[kMaxPath];
      if (!JoinPath(dir, name != nullptr ? name : data.cFileName, path)) continue;
      if (directory) {
        Scan(path);
      } else if (!RecallsFromCloud(data)) {
        ListFile(data, path);
      }
    } while (env_->FindNext(search, &data));
    env_->FindClose(search);
  }

  if (known) ancestors_.pop_back();
}

void DirectoryScan::ListFile(const FindData& data, const char* path) {
  // Each format's own limit: a container holds pictures beside its text.
  const DocumentFormat* format = FindDocumentFormat(data.cFileName);
  if (format != nullptr &&
      (data.nFileSizeHigh != 0 || data.nFileSizeLow > format->largestFile)) {
    return;
  }
  const DocumentType type = ClassifyFile(data.cFileName, doctypes_);
  if (type != kNotIndexed) {
    ScratchRecord record;
    memset(&record, 0, sizeof(record));
    record.findData = data;
    strcpy(record.path, path);  // path fits: JoinPath built it in a buffer of this size
    lists_->Append(type, record);
  }
  const int32_t listed = lists_->Total();
  if (listed % 10 == 0 && owner_ != nullptr) owner_->NotifyFilesFound(listed);
}

}  // namespace quorbix
