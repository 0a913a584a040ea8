// The Win32 environment: the real one.
#include "engine/platform/env.h"

#include <windows.h>

#include <cstddef>

namespace quorbix {

static_assert(sizeof(WIN32_FIND_DATAA) == sizeof(FindData), "find data layout");
static_assert(offsetof(WIN32_FIND_DATAA, nFileSizeHigh) == offsetof(FindData, nFileSizeHigh),
              "find data layout");
static_assert(offsetof(WIN32_FIND_DATAA, cFileName) == offsetof(FindData, cFileName),
              "find data layout");
static_assert(offsetof(WIN32_FIND_DATAA, cAlternateFileName) ==
                  offsetof(FindData, cAlternateFileName),
              "find data layout");

namespace {

class Win32Env : public Env {
 public:
  uint32_t GetVariable(const char* name, char* buf, uint32_t size) override {
    return GetEnvironmentVariableA(name, buf, size);
  }

  bool SetVariable(const char* name, const char* value) override {
    return SetEnvironmentVariableA(name, value) != 0;
  }

  FILE* OpenStream(const char* path, const char* mode) override { return fopen(path, mode); }

  FindHandle* FindFirst(const char* pattern, FindData* data) override {
    HANDLE search = FindFirstFileA(pattern, reinterpret_cast<WIN32_FIND_DATAA*>(data));
    if (search == INVALID_HANDLE_VALUE) return nullptr;
    return reinterpret_cast<FindHandle*>(search);
  }

  bool FindNext(FindHandle* search, FindData* data) override {
    return FindNextFileA(reinterpret_cast<HANDLE>(search),
                         reinterpret_cast<WIN32_FIND_DATAA*>(data)) != 0;
  }

  void FindClose(FindHandle* search) override { ::FindClose(reinterpret_cast<HANDLE>(search)); }

  bool DirectoryIdentity(const char* path, FileIdentity* id) override {
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known) return false;
    id->volume = info.dwVolumeSerialNumber;
    id->file = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
  }
};

}  // namespace

Env* PlatformEnv() {
  static Win32Env env;
  return &env;
}

}  // namespace quorbix
