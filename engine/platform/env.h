// The thin layer between the engine core and the operating system: the
// environment, C streams in binary and text mode, and the file search.
// One implementation per platform (env_win32.cpp, env_posix.cpp).
#pragma once

#include <cstdint>
#include <cstdio>

namespace quorbix {

// Path buffers hold 259 characters and the terminating zero.
constexpr int kMaxPath = 260;

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
constexpr const char kDefaultIndexDirectory[] = "c:\\";
#else
constexpr char kPathSeparator = '/';
constexpr const char kDefaultIndexDirectory[] = "/";
#endif

constexpr uint32_t kFileAttributeDirectory = 0x10;

// The platform's FILETIME, byte for byte.
struct FileTime {
  uint32_t dwLowDateTime;
  uint32_t dwHighDateTime;
};

// The platform's WIN32_FIND_DATAA, byte for byte; scratch lists store it as is.
struct FindData {
  uint32_t dwFileAttributes;
  FileTime ftCreationTime;
  FileTime ftLastAccessTime;
  FileTime ftLastWriteTime;
  uint32_t nFileSizeHigh;
  uint32_t nFileSizeLow;
  uint32_t dwReserved0;
  uint32_t dwReserved1;
  char cFileName[kMaxPath];
  char cAlternateFileName[14];
};
static_assert(sizeof(FindData) == 320, "WIN32_FIND_DATAA is 320 bytes");

// What tells two directories apart across links: volume and file number.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t file = 0;
  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && file == other.file;
  }
};

// An open file search; only the Env that started it knows what is inside.
class FindHandle;

class Env {
 public:
  virtual ~Env();

  // The environment in force: the platform's own unless a test installed another.
  static Env* Default();
  // Makes env the one Default() returns (tests only); null restores the platform's own.
  // env stays owned by the caller and must outlive its installation.
  static void SetDefaultForTesting(Env* env);

  // Copies variable name into buf (size bytes) and returns its length; 0 when it is unset
  // or empty; the size needed, terminator included, when it does not fit (nothing copied).
  virtual uint32_t GetVariable(const char* name, char* buf, uint32_t size) = 0;
  // Sets variable name for this process, or removes it when value is null.
  virtual bool SetVariable(const char* name, const char* value) = 0;

  // Opens a C stream with a C runtime mode. With "b" the stream is binary; otherwise it
  // is in text mode: CR LF reads as LF, byte 0x1A ends the text, LF is written as CR LF.
  // Null on failure (errno says why). The caller closes the stream with fclose.
  virtual FILE* OpenStream(const char* path, const char* mode) = 0;

  // Starts a file search for pattern: a path, or a directory, the separator and "*.*" for
  // every entry of that directory ("." and ".." included). Fills *data with the first
  // entry and returns the search, or null when nothing matches. End it with FindClose.
  virtual FindHandle* FindFirst(const char* pattern, FindData* data) = 0;
  // Fills *data with the next entry of the search; false when there is none.
  virtual bool FindNext(FindHandle* search, FindData* data) = 0;
  // Ends a search that FindFirst started.
  virtual void FindClose(FindHandle* search) = 0;

  // Fills *id with the identity of the directory that path leads to, links followed;
  // false when it cannot be told.
  virtual bool DirectoryIdentity(const char* path, FileIdentity* id) = 0;
};

// Appends name to dir with one separator between them unless dir already ends in one,
// into out (kMaxPath bytes). False, and out empty, when the result does not fit.
bool JoinPath(const char* dir, const char* name, char* out);

}  // namespace quorbix
