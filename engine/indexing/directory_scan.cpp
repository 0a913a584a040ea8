#include "engine/indexing/directory_scan.h"

#include <cstring>
#include <new>

#include "engine/platform/ascii_case.h"
#include "engine/readers/document_types.h"

namespace quorbix {

constexpr const char* DirectoryScan::kRootSystemFolders[];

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

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// path without the separators at its end (a root keeps its own).
std::string WithoutTrailingSeparators(const char* path) {
  std::string trimmed(path);
  while (trimmed.size() > 1 && IsSeparator(trimmed.back()) &&
         !(trimmed.size() == 3 && trimmed[1] == ':')) {
    trimmed.pop_back();
  }
  return trimmed;
}

bool SamePath(const std::string& a, const char* b) {
  return a.size() == strlen(b) && CompareAsciiNoCase(a.c_str(), b, a.size()) == 0;
}

// True when path is on the drive whose root is root ("C:\..." on "C:").
bool OnDrive(const std::string& path, const char* root) {
  return path.size() >= 2 && root[0] != '\0' && root[1] == ':' &&
         CompareAsciiNoCase(path.c_str(), root, 2) == 0;
}

}  // namespace

bool DirectoryScan::IsDriveRoot(const char* path) {
  if (path[0] == '/' && path[1] == '\0') return true;
  const bool letter = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
  return letter && path[1] == ':' && (path[2] == '\0' || (IsSeparator(path[2]) && path[3] == '\0'));
}

void DirectoryScan::ChooseSystemFolders(const char* root) {
  systemFolders_.clear();
  profiles_.clear();
  if (!IsDriveRoot(root)) return;
  SystemFolders system;
  env_->ListSystemFolders(&system);
  for (const std::string& folder : system.folders) {
    if (OnDrive(folder, root)) systemFolders_.push_back(WithoutTrailingSeparators(folder.c_str()));
  }
  if (OnDrive(system.profiles, root)) profiles_ = WithoutTrailingSeparators(system.profiles.c_str());
  char path[kMaxPath];
  for (const char* name : kRootSystemFolders) {
    if (JoinPath(root, name, path)) systemFolders_.push_back(path);
  }
}

bool DirectoryScan::IsSystemFolder(const char* path) const {
  for (const std::string& folder : systemFolders_) {
    if (SamePath(folder, path)) return true;
  }
  // <profiles>\<user>\AppData
  if (profiles_.empty()) return false;
  const size_t length = strlen(path);
  const size_t prefix = profiles_.size();
  static const char kAppData[] = "AppData";
  const size_t tail = sizeof(kAppData) - 1;
  if (length <= prefix + 1 + tail + 1 || !IsSeparator(path[prefix]) ||
      CompareAsciiNoCase(path, profiles_.c_str(), prefix) != 0 ||
      !IsSeparator(path[length - tail - 1]) ||
      CompareAsciiNoCase(path + length - tail, kAppData, tail) != 0) {
    return false;
  }
  // Exactly one folder between the profiles and AppData.
  const char* user = path + prefix + 1;
  const char* userEnd = path + length - tail - 1;
  if (user >= userEnd) return false;
  for (const char* p = user; p < userEnd; ++p) {
    if (IsSeparator(*p)) return false;
  }
  return true;
}

void DirectoryScan::Scan(const char* dir) {
  ChooseSystemFolders(dir);
  // Each root is walked whole: a root given twice, or one inside another, lists its
  // documents again, as the roots ask.
  entered_.clear();
  ScanFolder(dir);
}

void DirectoryScan::ScanFolder(const char* dir) {
  if (Cancelled()) return;
  // A folder reached again, through a link below it or through any other link, would be
  // walked again: below a whole drive (Wine's Z: is a Linux root, with /proc and /sys)
  // thousands of links lead into the same folders, each of which an ancestor check alone
  // lets in once per link.
  FileIdentity identity;
  if (env_->DirectoryIdentity(dir, &identity)) {
    try {
      if (!entered_.insert(identity).second) return;
    } catch (const std::bad_alloc&) {
      return;  // a folder that cannot be remembered could be entered without end
    }
  }

  if (report_ != nullptr) report_->Enter(dir);
  char pattern[kMaxPath];
  FindData data;
  FindHandle* search = nullptr;
  if (JoinPath(dir, "*.*", pattern)) search = env_->FindFirst(pattern, &data);
  if (search == nullptr) {
    passedOver_.Count(kPassedOverUnopened);
    return;
  }
  do {
    data.cFileName[kMaxPath - 1] = '\0';
    data.cAlternateFileName[sizeof(data.cAlternateFileName) - 1] = '\0';
    if (strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0) continue;
    if ((data.dwFileAttributes & kFileAttributeDirectory) == 0) {
      ListFile(data, OpenableName(data), dir);
      continue;
    }
    const char* name = OpenableName(data);
    // A folder that cannot be named cannot be searched.
    if (name == nullptr) {
      passedOver_.Count(kPassedOverUnnamed);
      continue;
    }
    char path[kMaxPath];
    if (!JoinPath(dir, name, path)) {
      passedOver_.Count(kPassedOverPathTooLong);
    } else if (IsSystemFolder(path)) {
      passedOver_.Count(kPassedOverSystemFolder);
    } else {
      ScanFolder(path);
    }
  } while (!Cancelled() && env_->FindNext(search, &data));
  env_->FindClose(search);
}

void DirectoryScan::ListFile(const FindData& data, const char* name, const char* dir) {
  const DocumentType type = ClassifyFile(data.cFileName, doctypes_);
  const bool selected = type != kNotIndexed;
  char path[kMaxPath];
  // A file that cannot be named keeps its place in the lists under its shown name but is
  // never opened.
  if (!JoinPath(dir, name != nullptr ? name : data.cFileName, path)) {
    if (selected) passedOver_.Count(kPassedOverPathTooLong);
    return;
  }
  // Each format's own limit: a container holds pictures beside its text.
  const DocumentFormat* format = FindDocumentFormat(data.cFileName);
  if (format != nullptr && (data.nFileSizeHigh != 0 || data.nFileSizeLow > format->largestFile)) {
    if (selected) passedOver_.Count(kPassedOverTooLarge);
    return;
  }
  if (RecallsFromCloud(data)) {
    if (selected) passedOver_.Count(kPassedOverCloudOnly);
    return;
  }
  if (selected && lists_->Count(type) >= listLimit_) {
    passedOver_.Count(kPassedOverOverLimit);
  } else if (selected) {
    if (name == nullptr) passedOver_.Count(kPassedOverUnnamed);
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
