// Test fixtures shared by the engine tests of both builds.
#pragma once

#include <string>

#include "engine/store/index_location.h"

namespace quorbix {
namespace testing {

// A fresh empty folder under the system's temporary folder, removed with its contents
// when the object goes. Path() ends without a separator.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Path() joined with name by the platform's separator.
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

// A fresh temporary folder for an index, handed to the stores, the save and the locks as
// Location(); the process's variables stay as they are.
class ScopedIndexFolder {
 public:
  const std::string& Path() const { return dir_.Path(); }
  std::string File(const std::string& name) const { return dir_.File(name); }
  IndexLocation Location() const { return IndexLocation(OwnPath(dir_.Path())); }

 private:
  ScopedTempDir dir_;
};

// A ScopedIndexFolder that the variable QUORBIX_INDEX_DIR of this process also names for
// the object's lifetime (the previous value is restored afterwards), for the engines and
// programs that tell their folder themselves.
class ScopedIndexDirectory : public ScopedIndexFolder {
 public:
  ScopedIndexDirectory();
  ~ScopedIndexDirectory();

 private:
  bool hadValue_ = false;
  std::string oldValue_;
};

// Sets (QUORBIX_INDEX_DIR, "windir" and friends) or removes (value null) a variable of
// this process for the object's lifetime.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value);
  ~ScopedVariable();

 private:
  std::string name_;
  bool hadValue_ = false;
  std::string oldValue_;
};

// The last component of path, whichever separator it uses. Inline: test programs that
// link only some of the support files use it too.
inline std::string LastPathComponent(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return name;
}
// The whole content of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Replaces a file with bytes (binary); false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// The same for a path of any characters, as the wide calls take it.
std::string ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);

}  // namespace testing
}  // namespace quorbix
