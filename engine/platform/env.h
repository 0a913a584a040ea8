// The thin layer between the engine core and the operating system: the
// environment, C streams in text mode, binary files, the file search and lock
// files. One implementation per platform (env_win32.cpp, env_posix.cpp); every
// file call of the engine goes through it, so that tests can fail any of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace quorbix {

// Path buffers hold 259 characters and the terminating zero.
constexpr int kMaxPath = 260;
// The longest path of the engine's own files in UTF-8 bytes: the wide calls take 259
// UTF-16 units, of three bytes each at most.
constexpr size_t kMaxOwnPathBytes = 3 * (kMaxPath - 1);

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

constexpr uint32_t kFileAttributeDirectory = 0x10;
// What a cloud provider sets on a placeholder whose content is fetched when it is read
// (FILE_ATTRIBUTE_OFFLINE, _RECALL_ON_OPEN and _RECALL_ON_DATA_ACCESS).
constexpr uint32_t kFileAttributeOffline = 0x1000;
constexpr uint32_t kFileAttributeRecallOnOpen = 0x40000;
constexpr uint32_t kFileAttributeRecallOnDataAccess = 0x400000;

// What the platform's attribute query says of one path.
enum class PathProbe {
  kFound,    // a file or directory answers to the path
  kMissing,  // no such file or directory (or no such directory on the way)
  kUnsure,   // the query failed for another reason: only a file search can tell
};

// Where the files of a drive are: on this machine, or behind a network.
enum class DriveKind { kLocal, kRemote };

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

// What tells two directories apart across links: volume and file number. The number is
// the 128-bit one where the volume offers it (ReFS numbers are unique only in 128 bits),
// else the 64-bit one in its low eight bytes.
struct FileIdentity {
  uint64_t volume = 0;
  uint8_t file[16] = {};
  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && memcmp(file, other.file, sizeof(file)) == 0;
  }
};

// The system's own folders, which hold no document of the user's: the Windows folder, the
// Program Files folders and ProgramData (folders), and the folder of the users' profiles,
// in each of which AppData is the system's too (profiles). Absolute ANSI paths; a folder
// that the system does not name is left out.
struct SystemFolders {
  std::vector<std::string> folders;
  std::string profiles;
};

// A path of the engine's own files (the index folder and what lives in it, the result
// pages), in UTF-8 whatever the code page: a profile folder may hold characters that the
// ANSI code page lacks, and the wide calls reach it all the same. Document paths are never
// OwnPaths: they stay char* in the ANSI code page, as the file search shows them.
class OwnPath {
 public:
  OwnPath() = default;
  // utf8 (null for none) as a path.
  explicit OwnPath(const char* utf8) : text_(utf8 != nullptr ? utf8 : "") {}
  explicit OwnPath(std::string utf8) : text_(std::move(utf8)) {}

  const char* Utf8() const { return text_.c_str(); }
  size_t Bytes() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  bool EndsWithSeparator() const { return !text_.empty() && text_.back() == kPathSeparator; }
  // This path, a separator unless it ends in one, and name (UTF-8).
  OwnPath Join(const char* name) const {
    std::string joined = text_;
    if (!EndsWithSeparator()) joined += kPathSeparator;
    return OwnPath(joined + name);
  }
  bool operator==(const OwnPath& other) const { return text_ == other.text_; }

 private:
  std::string text_;
};

// An open file search; only the Env that started it knows what is inside.
class FindHandle;
// A lock on a lock file, held by this process; only the Env that took it knows what is
// inside.
class FileLock;

// What a path names, as far as the system can tell.
enum class PathKind { kNothing, kFile, kDirectory, kUnknown };

// How OpenFile opens a binary file: "rb", "r+b" or "w+b" of the C runtime.
enum class FileMode { kRead, kReadWrite, kCreate };

// An open binary file, used by one thread at a time. A failed call leaves errno saying why.
class File {
 public:
  // Closes the file if Close has not (its result is lost).
  virtual ~File();
  // Reads size bytes at the position; true only when all of them were read.
  virtual bool Read(void* buffer, size_t size) = 0;
  // Writes size bytes at the position; true only when all of them were taken.
  virtual bool Write(const void* data, size_t size) = 0;
  // Moves the position; origin 0 start, 1 current position, 2 end.
  virtual bool Seek(int64_t offset, int origin) = 0;
  // Puts the position, counted from the start, in *position; false when it cannot be told.
  virtual bool Tell(int64_t* position) = 0;
  // Hands everything written so far to the disk itself (FlushFileBuffers, fsync).
  virtual bool Sync() = 0;
  // Closes the file, writing out what is buffered; false when that failed. Every later
  // call fails.
  virtual bool Close() = 0;
};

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
  // Puts variable name, read as a path of the engine's own files (all of its characters,
  // whatever the code page), in *out; false, *out empty, when it is unset or empty.
  virtual bool PathVariable(const char* name, OwnPath* out) = 0;

  // Opens a C stream with a C runtime mode. With "b" the stream is binary; otherwise it
  // is in text mode: CR LF reads as LF, byte 0x1A ends the text, LF is written as CR LF.
  // Null on failure (errno says why). The caller closes the stream with fclose.
  virtual FILE* OpenStream(const char* path, const char* mode) = 0;

  // OpenStream for a file of the engine's own (a result page).
  virtual FILE* OpenOwnStream(const OwnPath& path, const char* mode) = 0;

  // Opens the binary document path; null on failure (errno says why). The caller owns the
  // file and deletes it after Close.
  virtual File* OpenFile(const char* path, FileMode mode) = 0;
  // OpenFile for a file of the engine's own.
  virtual File* OpenOwnFile(const OwnPath& path, FileMode mode) = 0;

  // The calls below reach the engine's own files alone. A path longer than the platform's
  // calls take fails them (errno ENAMETOOLONG).

  // True when path names an existing file or directory.
  virtual bool FileExists(const OwnPath& path) = 0;
  // What path names. kUnknown when the system could not tell (a folder that cannot be
  // read, a failing disk): that is no answer that nothing is there. errno says why.
  virtual PathKind Examine(const OwnPath& path) = 0;
  // Renames from to to, replacing a file to that exists, in one step.
  virtual bool RenameFile(const OwnPath& from, const OwnPath& to) = 0;
  virtual bool RemoveFile(const OwnPath& path) = 0;
  // Makes the creations, renames and removals in directory dir durable where the
  // platform needs a call for that.
  virtual bool SyncDirectory(const OwnPath& dir) = 0;

  // Creates directory path (natively for its owner alone). True when it was made or is a
  // directory already; false otherwise (errno says why).
  virtual bool MakeDirectory(const OwnPath& path) = 0;
  // Puts the user's own folder for programs' local data (the shell's local application
  // data folder; natively $XDG_DATA_HOME, else $HOME/.local/share), with no separator at
  // the end, in *out. False, *out empty, when it cannot be told.
  virtual bool UserDataFolder(OwnPath* out) = 0;

  // Takes an exclusive lock on the file path, creating the file when it is missing. One
  // holder at a time however the path is spelt, in the whole system: a second taking fails
  // even in the same process and thread. A process that ends lets go of its locks. Null
  // when the lock was not taken: *held then tells whether another holder has it; when not,
  // the file could not be made or locked at all (errno says why).
  virtual FileLock* TryLock(const OwnPath& path, bool* held) = 0;
  // Lets go of a lock that TryLock gave; the lock file stays.
  virtual void Unlock(FileLock* lock) = 0;

  // Starts a file search for pattern: a path, or a directory, the separator and "*.*" for
  // every entry of that directory ("." and ".." included). Fills *data with the first
  // entry and returns the search, or null when nothing matches. End it with FindClose.
  // A name is given in the ANSI code page only when it converts character for character;
  // otherwise each character it lacks is '?' (never a look-alike), and a short name that
  // does not convert so is left empty.
  virtual FindHandle* FindFirst(const char* pattern, FindData* data) = 0;
  // Fills *data with the next entry of the search; false when there is none.
  virtual bool FindNext(FindHandle* search, FindData* data) = 0;
  // Ends a search that FindFirst started.
  virtual void FindClose(FindHandle* search) = 0;

  // Asks for the attributes of path alone (GetFileAttributesA): no search, no listing.
  // Callable from several threads at once.
  virtual PathProbe ProbePath(const char* path) = 0;
  // Whether the drive that root names (a drive letter with colon and separator, a UNC
  // share with its separator, or the native root "/") is local or remote (GetDriveTypeA).
  virtual DriveKind DriveKindOf(const char* root) = 0;

  // True when the drive that root names (as for DriveKindOf) answers an attribute query of
  // its root within withinMs; false for a drive that is gone, holds no medium, or does not
  // answer in time (a disconnected share, a sleeping server). A query that outlasts the
  // bound finishes on a thread of its own. Callable from several threads at once.
  virtual bool DriveAnswers(const char* root, uint32_t withinMs) = 0;

  // Fills *id with the identity of the directory that path leads to, links followed;
  // false when it cannot be told (a file number of all zeros tells nothing).
  virtual bool DirectoryIdentity(const char* path, FileIdentity* id) = 0;
  // DirectoryIdentity for a folder of the engine's own.
  virtual bool OwnDirectoryIdentity(const OwnPath& path, FileIdentity* id) = 0;

  // Fills *out with the system's own folders (empty where there are none).
  virtual void ListSystemFolders(SystemFolders* out) = 0;
};

// An Env that hands every call to another one; tests derive from it to change a few.
class EnvWrapper : public Env {
 public:
  // target stays owned by the caller and must outlive the wrapper.
  explicit EnvWrapper(Env* target) : target_(target) {}
  Env* Target() const { return target_; }

  uint32_t GetVariable(const char* name, char* buf, uint32_t size) override {
    return target_->GetVariable(name, buf, size);
  }
  bool SetVariable(const char* name, const char* value) override {
    return target_->SetVariable(name, value);
  }
  bool PathVariable(const char* name, OwnPath* out) override {
    return target_->PathVariable(name, out);
  }
  FILE* OpenStream(const char* path, const char* mode) override {
    return target_->OpenStream(path, mode);
  }
  FILE* OpenOwnStream(const OwnPath& path, const char* mode) override {
    return target_->OpenOwnStream(path, mode);
  }
  File* OpenFile(const char* path, FileMode mode) override { return target_->OpenFile(path, mode); }
  File* OpenOwnFile(const OwnPath& path, FileMode mode) override {
    return target_->OpenOwnFile(path, mode);
  }
  bool FileExists(const OwnPath& path) override { return target_->FileExists(path); }
  PathKind Examine(const OwnPath& path) override { return target_->Examine(path); }
  bool RenameFile(const OwnPath& from, const OwnPath& to) override {
    return target_->RenameFile(from, to);
  }
  bool RemoveFile(const OwnPath& path) override { return target_->RemoveFile(path); }
  bool SyncDirectory(const OwnPath& dir) override { return target_->SyncDirectory(dir); }
  bool MakeDirectory(const OwnPath& path) override { return target_->MakeDirectory(path); }
  bool UserDataFolder(OwnPath* out) override { return target_->UserDataFolder(out); }
  FileLock* TryLock(const OwnPath& path, bool* held) override {
    return target_->TryLock(path, held);
  }
  void Unlock(FileLock* lock) override { target_->Unlock(lock); }
  FindHandle* FindFirst(const char* pattern, FindData* data) override {
    return target_->FindFirst(pattern, data);
  }
  bool FindNext(FindHandle* search, FindData* data) override {
    return target_->FindNext(search, data);
  }
  void FindClose(FindHandle* search) override { target_->FindClose(search); }
  PathProbe ProbePath(const char* path) override { return target_->ProbePath(path); }
  DriveKind DriveKindOf(const char* root) override { return target_->DriveKindOf(root); }
  bool DriveAnswers(const char* root, uint32_t withinMs) override {
    return target_->DriveAnswers(root, withinMs);
  }
  bool DirectoryIdentity(const char* path, FileIdentity* id) override {
    return target_->DirectoryIdentity(path, id);
  }
  bool OwnDirectoryIdentity(const OwnPath& path, FileIdentity* id) override {
    return target_->OwnDirectoryIdentity(path, id);
  }
  void ListSystemFolders(SystemFolders* out) override { target_->ListSystemFolders(out); }

 private:
  Env* target_;
};

// Appends name to dir with one separator between them unless dir already ends in one,
// into out (kMaxPath bytes). False, and out empty, when the result does not fit.
bool JoinPath(const char* dir, const char* name, char* out);

// The processors this process may run on (its affinity, not the machine's count), at
// least 1: a process pinned to one core gains nothing from more threads than that.
unsigned ProcessorsAvailable();

}  // namespace quorbix
