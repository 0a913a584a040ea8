// The native environment: a stand-in for Win32 so that the engine core can be
// built and measured on Linux. It keeps the Windows behaviour the engine relies
// on: text-mode streams and the find-data record of a directory search.
#include "engine/platform/env.h"
#include "engine/platform/env_internal.h"

#include <dirent.h>
#include <sched.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace quorbix {

class FindHandle {
 public:
  std::vector<FindData> entries;
  size_t next = 0;
};

// An flock on a descriptor of its own: it excludes every other descriptor of the file,
// in this process too, and ends with the descriptor.
class FileLock {
 public:
  int descriptor = -1;
};

bool SyncStreamToDisk(FILE* stream) { return fsync(fileno(stream)) == 0; }

int SeekStream(FILE* stream, int64_t offset, int origin) {
  return fseeko(stream, static_cast<off_t>(offset), origin);
}

int64_t TellStream(FILE* stream) { return static_cast<int64_t>(ftello(stream)); }

namespace {

// A file seen through the C runtime's text-mode translation: CR LF reads as LF, byte
// 0x1A ends the text, LF is written as CR LF. The bytes are translated a block at a time.
struct TextStream {
  static constexpr size_t kBlockBytes = 64 * 1024;

  explicit TextStream(int fd) : descriptor(fd) {}

  int descriptor;
  size_t start = 0;  // the untranslated bytes read ahead: raw[start, end)
  size_t end = 0;
  bool pendingCarriageReturn = false;  // a CR whose next byte is not read yet
  bool endOfText = false;              // byte 0x1A was read
  char raw[kBlockBytes];
};

// Reads the next block; false at the end of the file or on an error (errno set).
bool Refill(TextStream* text, bool* failed) {
  for (;;) {
    ssize_t got = read(text->descriptor, text->raw, sizeof(text->raw));
    if (got < 0 && errno == EINTR) continue;
    *failed = got < 0;
    text->start = 0;
    text->end = got > 0 ? static_cast<size_t>(got) : 0;
    return got > 0;
  }
}

// The length of the run at the front of bytes that holds neither CR nor 0x1A.
size_t PlainRun(const char* bytes, size_t length) {
  const void* cr = memchr(bytes, '\r', length);
  size_t run = cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - bytes) : length;
  const void* eof = memchr(bytes, 0x1A, run);
  return eof != nullptr ? static_cast<size_t>(static_cast<const char*>(eof) - bytes) : run;
}

ssize_t TextRead(void* cookie, char* out, size_t size) {
  TextStream* text = static_cast<TextStream*>(cookie);
  size_t placed = 0;
  bool failed = false;
  while (placed < size && !text->endOfText) {
    if (text->start == text->end && !Refill(text, &failed)) {
      if (failed || !text->pendingCarriageReturn) break;
      text->pendingCarriageReturn = false;  // a CR that ends the file stays
      out[placed++] = '\r';
      continue;
    }
    if (text->pendingCarriageReturn) {
      // CR LF is one LF; a CR before anything else stays, and that byte is taken anew.
      text->pendingCarriageReturn = false;
      bool lineEnd = text->raw[text->start] == '\n';
      if (lineEnd) ++text->start;
      out[placed++] = lineEnd ? '\n' : '\r';
      continue;
    }
    size_t room = std::min(size - placed, text->end - text->start);
    size_t run = PlainRun(text->raw + text->start, room);
    memcpy(out + placed, text->raw + text->start, run);
    placed += run;
    text->start += run;
    if (run == room) continue;
    if (text->raw[text->start++] == 0x1A) {
      text->endOfText = true;
    } else {
      text->pendingCarriageReturn = true;
    }
  }
  if (placed == 0 && failed) return -1;
  return static_cast<ssize_t>(placed);
}

bool WriteAll(int descriptor, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(descriptor, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Moves the file position back over what was read ahead and not handed out, so that
// the file position is the stream's own again.
bool DropReadAhead(TextStream* text) {
  off_t unread = static_cast<off_t>(text->end - text->start);
  text->start = text->end = 0;
  text->pendingCarriageReturn = false;
  return unread == 0 || lseek(text->descriptor, -unread, SEEK_CUR) >= 0;
}

ssize_t TextWrite(void* cookie, const char* data, size_t size) {
  TextStream* text = static_cast<TextStream*>(cookie);
  if (!DropReadAhead(text)) return -1;
  // Translated in pieces through the read-ahead buffer, which holds nothing now.
  size_t used = 0;
  for (size_t i = 0; i < size; ++i) {
    if (used + 2 > sizeof(text->raw)) {
      if (!WriteAll(text->descriptor, text->raw, used)) return -1;
      used = 0;
    }
    if (data[i] == '\n') text->raw[used++] = '\r';
    text->raw[used++] = data[i];
  }
  if (!WriteAll(text->descriptor, text->raw, used)) return -1;
  return static_cast<ssize_t>(size);
}

int TextSeek(void* cookie, off64_t* offset, int whence) {
  TextStream* text = static_cast<TextStream*>(cookie);
  off_t target = static_cast<off_t>(*offset);
  if (whence == SEEK_CUR) {
    target -= static_cast<off_t>(text->end - text->start) + (text->pendingCarriageReturn ? 1 : 0);
  }
  text->start = text->end = 0;
  text->pendingCarriageReturn = false;
  text->endOfText = false;
  off_t position = lseek(text->descriptor, target, whence == SEEK_CUR ? SEEK_CUR : whence);
  if (position < 0) return -1;
  *offset = position;
  return 0;
}

int TextClose(void* cookie) {
  TextStream* text = static_cast<TextStream*>(cookie);
  int result = close(text->descriptor);
  delete text;
  return result;
}

// The open(2) flags of a C runtime mode ("r", "w+", "a", ...; 't' and 'b' ignored).
int OpenFlags(const char* mode) {
  bool update = strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'w':
      return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
      return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
      return update ? O_RDWR : O_RDONLY;
  }
}

FILE* OpenTextStream(const char* path, const char* mode) {
  std::string streamMode;
  for (const char* m = mode; *m != '\0'; ++m) {
    if (*m != 't' && *m != 'b') streamMode += *m;
  }
  int descriptor = open(path, OpenFlags(mode) | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  TextStream* text = new (std::nothrow) TextStream(descriptor);
  if (text == nullptr) {
    close(descriptor);
    errno = ENOMEM;
    return nullptr;
  }
  cookie_io_functions_t io = {TextRead, TextWrite, TextSeek, TextClose};
  FILE* stream = fopencookie(text, streamMode.c_str(), io);
  if (stream == nullptr) {
    close(descriptor);
    delete text;
  }
  return stream;
}

FileTime ToFileTime(const timespec& t) {
  // 100-nanosecond intervals since 1601-01-01.
  uint64_t ticks = (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull +
                   static_cast<uint64_t>(t.tv_nsec) / 100;
  return FileTime{static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32)};
}

// Describes the file at path under the name name; false when it is gone.
bool Describe(const std::string& path, const char* name, FindData* data) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0) return false;
  memset(data, 0, sizeof(*data));
  data->dwFileAttributes = S_ISDIR(info.st_mode) ? kFileAttributeDirectory : 0x20;
  data->ftCreationTime = ToFileTime(info.st_ctim);
  data->ftLastAccessTime = ToFileTime(info.st_atim);
  data->ftLastWriteTime = ToFileTime(info.st_mtim);
  uint64_t size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
  data->nFileSizeHigh = static_cast<uint32_t>(size >> 32);
  data->nFileSizeLow = static_cast<uint32_t>(size);
  strncpy(data->cFileName, name, sizeof(data->cFileName) - 1);
  return true;
}

int CompareUpperCase(const std::string& a, const std::string& b) {
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    int x = toupper(static_cast<unsigned char>(a[i]));
    int y = toupper(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

class PosixEnv : public Env {
 public:
  uint32_t GetVariable(const char* name, char* buf, uint32_t size) override {
    const char* value = getenv(name);
    if (value == nullptr) return 0;
    size_t length = strlen(value);
    if (length + 1 > size) return static_cast<uint32_t>(length + 1);
    memcpy(buf, value, length + 1);
    return static_cast<uint32_t>(length);
  }

  bool SetVariable(const char* name, const char* value) override {
    return (value == nullptr ? unsetenv(name) : setenv(name, value, 1)) == 0;
  }

  // The file system's names are bytes, UTF-8 by convention: the value as it is.
  bool PathVariable(const char* name, OwnPath* out) override {
    const char* value = getenv(name);
    *out = OwnPath(value);
    return !out->empty();
  }

  FILE* OpenStream(const char* path, const char* mode) override {
    if (strchr(mode, 'b') != nullptr) return fopen(path, mode);
    return OpenTextStream(path, mode);
  }

  FILE* OpenOwnStream(const OwnPath& path, const char* mode) override {
    return OpenStream(path.Utf8(), mode);
  }

  File* OpenFile(const char* path, FileMode mode) override { return OpenStreamFile(path, mode); }

  File* OpenOwnFile(const OwnPath& path, FileMode mode) override {
    return OpenStreamFile(path.Utf8(), mode);
  }

  bool FileExists(const OwnPath& path) override { return access(path.Utf8(), F_OK) == 0; }

  PathKind Examine(const OwnPath& path) override { return ExamineName(path.Utf8()); }

  bool RenameFile(const OwnPath& from, const OwnPath& to) override {
    return rename(from.Utf8(), to.Utf8()) == 0;
  }

  bool RemoveFile(const OwnPath& path) override { return unlink(path.Utf8()) == 0; }

  bool SyncDirectory(const OwnPath& dir) override {
    int descriptor = open(dir.Utf8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    bool synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
  }

  bool MakeDirectory(const OwnPath& path) override {
    if (mkdir(path.Utf8(), 0700) == 0) return true;
    struct stat info;
    int error = errno;
    if (error == EEXIST && stat(path.Utf8(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
    errno = error;
    return false;
  }

  bool UserDataFolder(OwnPath* out) override {
    *out = OwnPath();
    const char* data = getenv("XDG_DATA_HOME");
    std::string folder;
    try {
      // The base directory specification counts only an absolute path.
      if (data != nullptr && data[0] == '/') {
        folder = data;
      } else {
        const char* home = getenv("HOME");
        if (home == nullptr || home[0] != '/') return false;
        folder = std::string(home) + "/.local/share";
      }
    } catch (const std::bad_alloc&) {
      return false;
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    *out = OwnPath(std::move(folder));
    return true;
  }

  FileLock* TryLock(const OwnPath& path, bool* held) override {
    *held = false;
    FileLock* lock = new (std::nothrow) FileLock;
    if (lock == nullptr) {
      errno = ENOMEM;
      return nullptr;
    }
    // A link in its place would make the lock someone else's file.
    lock->descriptor = open(path.Utf8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock->descriptor >= 0 && flock(lock->descriptor, LOCK_EX | LOCK_NB) == 0) return lock;
    int error = errno;
    *held = lock->descriptor >= 0 && error == EWOULDBLOCK;
    if (lock->descriptor >= 0) close(lock->descriptor);
    delete lock;
    errno = error;
    return nullptr;
  }

  void Unlock(FileLock* lock) override {
    if (lock == nullptr) return;
    close(lock->descriptor);  // lets go of the flock
    delete lock;
  }

  FindHandle* FindFirst(const char* pattern, FindData* data) override {
    FindHandle* search = new (std::nothrow) FindHandle;
    if (search == nullptr) return nullptr;
    const std::string all = std::string(1, kPathSeparator) + "*.*";
    std::string path = pattern;
    if (path.size() >= all.size() && path.compare(path.size() - all.size(), all.size(), all) == 0) {
      ListDirectory(path.substr(0, path.size() - all.size() + 1), search);
    } else {
      FindData entry;
      std::string name = path.substr(path.find_last_of(kPathSeparator) + 1);
      if (Describe(path, name.c_str(), &entry)) search->entries.push_back(entry);
    }
    if (!FindNext(search, data)) {
      delete search;
      return nullptr;
    }
    return search;
  }

  bool FindNext(FindHandle* search, FindData* data) override {
    if (search->next >= search->entries.size()) return false;
    *data = search->entries[search->next++];
    return true;
  }

  void FindClose(FindHandle* search) override { delete search; }

  // As Describe: a link that leads nowhere is still an entry of its directory.
  PathProbe ProbePath(const char* path) override { return ProbeOf(ExamineName(path)); }

  DriveKind DriveKindOf(const char*) override { return DriveKind::kLocal; }

  // The native build's drives are local folders, which answer at once or not at all.
  bool DriveAnswers(const char* root, uint32_t) override {
    struct stat info;
    return stat(root[0] != '\0' ? root : ".", &info) == 0;
  }

  // The native build indexes folders of its own choosing; no system's folder is among them.
  void ListSystemFolders(SystemFolders* out) override {
    out->folders.clear();
    out->profiles.clear();
  }

  bool OwnDirectoryIdentity(const OwnPath& path, FileIdentity* id) override {
    return DirectoryIdentity(path.Utf8(), id);
  }

  bool DirectoryIdentity(const char* path, FileIdentity* id) override {
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    id->volume = static_cast<uint64_t>(info.st_dev);
    const uint64_t inode = static_cast<uint64_t>(info.st_ino);
    memset(id->file, 0, sizeof(id->file));
    memcpy(id->file, &inode, sizeof(inode));
    return inode != 0;
  }

 private:
  static PathKind ExamineName(const char* path) {
    struct stat info;
    if (stat(path, &info) == 0)
      return S_ISDIR(info.st_mode) ? PathKind::kDirectory : PathKind::kFile;
    // A link that leads nowhere is still a name in the way of a new file.
    if (errno == ENOENT && lstat(path, &info) == 0) return PathKind::kFile;
    return errno == ENOENT || errno == ENOTDIR ? PathKind::kNothing : PathKind::kUnknown;
  }

  // Lists "." and ".." first, then the entries in the order a Windows file system gives
  // them: by name with letters compared in upper case (so "_x" follows "Zulu").
  static void ListDirectory(const std::string& dir, FindHandle* search) {
    DIR* handle = opendir(dir.c_str());
    if (handle == nullptr) return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(handle)) {
      if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
        names.push_back(entry->d_name);
      }
    }
    closedir(handle);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      int order = CompareUpperCase(a, b);
      return order != 0 ? order < 0 : a < b;
    });
    names.insert(names.begin(), {".", ".."});
    for (const std::string& name : names) {
      FindData entry;
      if (Describe(dir + name, name.c_str(), &entry)) search->entries.push_back(entry);
    }
  }
};

}  // namespace

Env* PlatformEnv() {
  static PosixEnv env;
  return &env;
}

unsigned ProcessorsAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
  int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<unsigned>(count) : 1;
}

}  // namespace quorbix
