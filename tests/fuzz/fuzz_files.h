// Scratch folders and whole-file reads and writes for the fuzz targets.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace quorbix {
namespace fuzzing {

// A fresh folder in memory if possible, named by the process and removed with everything
// in it when the process exits normally (a run that ends in a crash leaves it behind, for
// the crash's inspection).
inline std::string MakeScratchDir(const char* purpose) {
  static std::vector<std::string> made;
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string dir = std::string(base) + "/quorbix-" + purpose + "-" + std::to_string(getpid());
  mkdir(dir.c_str(), 0700);
  if (made.empty()) {
    atexit([] {
      std::error_code ignored;
      for (const std::string& folder : made) std::filesystem::remove_all(folder, ignored);
    });
  }
  made.push_back(dir);
  return dir;
}

inline bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && ok;
}

inline std::string ReadFile(const std::string& path) {
  std::string bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.append(chunk, got);
  fclose(file);
  return bytes;
}

}  // namespace fuzzing
}  // namespace quorbix
