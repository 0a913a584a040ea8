// The first phase of a build: walks the folders below each root and lists every file
// that a selected format names, that is small enough and whose content is on the disk,
// in the scratch list of its reader. What it passes over it counts, by reason.
#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/indexing/engine_owner.h"
#include "engine/indexing/passed_over.h"
#include "engine/indexing/scan_folder_report.h"
#include "engine/indexing/scratch_lists.h"
#include "engine/platform/env.h"

namespace quorbix {

class DirectoryScan {
 public:
  // The folders directly below a drive's root that no user keeps documents in.
  static constexpr const char* kRootSystemFolders[] = {"$Recycle.Bin", "System Volume Information"};

  // A scan for the formats that doctypes selects into lists (borrowed, must outlive it),
  // through env; owner (not owned, may be null) receives the count of files found.
  DirectoryScan(Env* env, ScratchLists* lists, int32_t doctypes, EngineOwner* owner)
      : env_(env), lists_(lists), doctypes_(doctypes), owner_(owner) {}

  DirectoryScan(const DirectoryScan&) = delete;
  DirectoryScan& operator=(const DirectoryScan&) = delete;

  // A type's list takes at most limit records: the build could read no more of them. The
  // rest are counted as over the limit.
  void SetListLimit(int32_t limit) { listLimit_ = limit; }
  // The scan stops at the next folder once *cancel (borrowed, outliving the scan) is set.
  void SetCancel(const std::atomic<bool>* cancel) { cancel_ = cancel; }
  // Each folder the scan enters is told to report (borrowed, outliving the scan).
  void SetFolderReport(ScanFolderReport* report) { report_ = report; }

  // Lists the documents below dir. A folder is entered once in the walk of one root, however
  // many links lead to it.
  // When dir is a drive's root, the system's own folders on that drive (system, as the
  // environment names them, and kRootSystemFolders) are passed over.
  void Scan(const char* dir);

  // True when a cancel stopped the scan.
  bool Cancelled() const { return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed); }
  const PassedOver& passedOver() const { return passedOver_; }

  // True for a drive's root: "C:", "C:\" (or "/" on the native build).
  static bool IsDriveRoot(const char* path);

 private:
  // Orders identities for the set of folders entered.
  struct IdentityOrder {
    bool operator()(const FileIdentity& a, const FileIdentity& b) const {
      if (a.volume != b.volume) return a.volume < b.volume;
      return memcmp(a.file, b.file, sizeof(a.file)) < 0;
    }
  };

  void ScanFolder(const char* dir);
  // Lists a file of a selected type, or counts why it is passed over.
  void ListFile(const FindData& data, const char* name, const char* dir);
  // True when the folder path is one of the system's own of the drive being scanned.
  bool IsSystemFolder(const char* path) const;
  // Sets the system's own folders of the drive whose root is root.
  void ChooseSystemFolders(const char* root);

  Env* env_;
  ScratchLists* lists_;
  int32_t doctypes_;
  EngineOwner* owner_;
  int32_t listLimit_ = INT32_MAX;
  const std::atomic<bool>* cancel_ = nullptr;
  ScanFolderReport* report_ = nullptr;
  std::set<FileIdentity, IdentityOrder> entered_;  // folders entered, for links and cycles
  // The system's folders of the drive being scanned (no trailing separator), and the
  // folder of the users' profiles, whose AppData folders are passed over.
  std::vector<std::string> systemFolders_;
  std::string profiles_;
  PassedOver passedOver_;
};

}  // namespace quorbix
