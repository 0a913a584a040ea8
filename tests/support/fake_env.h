// An environment for tests that forwards to the platform's own and can fake what a
// test cannot (or should not) set up on disk: the size that the file search reports
// for an entry, files that cannot be opened or written, and the user's data folder.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/platform/env.h"

namespace quorbix {
namespace testing {

// Installs itself as Env::Default() for its lifetime (one at a time).
class FakeEnv : public EnvWrapper {
 public:
  FakeEnv();
  ~FakeEnv() override;
  FakeEnv(const FakeEnv&) = delete;
  FakeEnv& operator=(const FakeEnv&) = delete;

  // The file search reports every entry named name with this size.
  void SetFileSize(const std::string& name, uint32_t sizeHigh, uint32_t sizeLow);
  // The file search reports every entry named name with these attributes added (a cloud
  // placeholder's, for one).
  void AddAttributes(const std::string& name, uint32_t attributes);
  // UserDataFolder answers folder; "" makes it fail.
  void SetUserDataFolder(const std::string& folder);
  // Every attempt to open a file named name fails.
  void FailOpen(const std::string& name);
  // A file named name opened for writing is created (or emptied) as usual, but the
  // stream or file handed out refuses every write.
  void RefuseWrites(const std::string& name);
  // The file search shows the entry named realName as the platform's listing shows a
  // name that the code page lacks, whether the ANSI calls would show '?' for it (a
  // Japanese name) or a best-fit look-alike (an a with macron as "a"): as shownName,
  // with '?' for each character lost, and with shortName ("" for none) as its short
  // name, under which paths then reach the entry (its look-alike reaches nothing).
  void ShowName(const std::string& realName, const std::string& shownName,
                const std::string& shortName);

  FILE* OpenStream(const char* path, const char* mode) override;
  FILE* OpenOwnStream(const OwnPath& path, const char* mode) override;
  File* OpenFile(const char* path, FileMode mode) override;
  File* OpenOwnFile(const OwnPath& path, FileMode mode) override;
  FindHandle* FindFirst(const char* pattern, FindData* data) override;
  bool FindNext(FindHandle* search, FindData* data) override;
  void FindClose(FindHandle* search) override;
  PathProbe ProbePath(const char* path) override;
  bool DirectoryIdentity(const char* path, FileIdentity* id) override;
  bool UserDataFolder(OwnPath* out) override;

 private:
  // The opens of a file named name that open does, failed or made read-only as set.
  FILE* Streamed(const std::string& name, const char* mode,
                 const std::function<FILE*(const char*)>& open);
  File* Opened(const std::string& name, FileMode mode, const std::function<File*(FileMode)>& open);
  void Adjust(FindData* data) const;
  // path with every part that is a short name of ShowName replaced by its real name.
  std::string RealPath(const char* path) const;

  std::map<std::string, std::pair<uint32_t, uint32_t>> sizes_;
  std::map<std::string, uint32_t> attributes_;
  bool fakeDataFolder_ = false;
  std::string dataFolder_;
  std::set<std::string> failOpen_;
  std::set<std::string> refuseWrites_;
  struct ShownName {
    std::string shown;
    std::string shortName;
  };
  std::map<std::string, ShownName> shownNames_;  // by real name
};

}  // namespace testing
}  // namespace quorbix
