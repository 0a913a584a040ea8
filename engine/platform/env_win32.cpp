// The Win32 environment: the real one.
#include "engine/platform/env.h"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/platform/env_internal.h"
#include "engine/platform/known_folder_win32.h"
#include "engine/platform/thread_error_mode.h"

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

// The attribute query of one drive's root, on a thread of its own, shared by reference
// between that thread and the caller waiting for it.
class RootQuery {
 public:
  explicit RootQuery(const char* root)
      : root_(root[0] != '\0' ? root : ".\\"), done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  RootQuery(const RootQuery&) = delete;
  RootQuery& operator=(const RootQuery&) = delete;

  void AddRef() { InterlockedIncrement(&references_); }
  void Release() {
    if (InterlockedDecrement(&references_) == 0) delete this;
  }
  // The event set once the query has answered (null when it could not be made: then the
  // wait fails at once and the drive counts as not answering).
  HANDLE done() const { return done_; }
  bool reachable() const { return reachable_; }

  static DWORD WINAPI Run(void* query) {
    RootQuery* self = static_cast<RootQuery*>(query);
    ScopedThreadErrorMode noErrorBoxes;
    const DWORD attributes = GetFileAttributesA(self->root_.c_str());
    // A root that denies its attributes still serves the documents below it.
    self->reachable_ =
        attributes != INVALID_FILE_ATTRIBUTES || GetLastError() == ERROR_ACCESS_DENIED;
    if (self->done_ != nullptr) SetEvent(self->done_);
    self->Release();
    return 0;
  }

 private:
  ~RootQuery() {
    if (done_ != nullptr) CloseHandle(done_);
  }

  std::string root_;
  HANDLE done_;
  bool reachable_ = false;  // written before done_ is set, read after
  LONG references_ = 1;
};

}  // namespace

// FILE_ID_INFO and its class FileIdInfo, which the headers offer only to programs that
// need Windows 8; Windows 7 refuses the class, and the 64-bit number serves there.
struct FileIdInfo128 {
  ULONGLONG volumeSerialNumber;
  BYTE identifier[16];
};
constexpr FILE_INFO_BY_HANDLE_CLASS kFileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);

// A byte-range lock on a handle of its own: it excludes every other handle of the file,
// in this process too, and ends when the handle is closed.
class FileLock {
 public:
  HANDLE file = INVALID_HANDLE_VALUE;
};

bool SyncStreamToDisk(FILE* stream) { return _commit(_fileno(stream)) == 0; }

int SeekStream(FILE* stream, int64_t offset, int origin) {
  return _fseeki64(stream, offset, origin);
}

int64_t TellStream(FILE* stream) { return _ftelli64(stream); }

namespace {

// The code page of the ANSI file calls, which a program may switch to the OEM one: its
// number, so that UTF-8 (65001) is known for what it is.
UINT FileCodePage() { return AreFileApisANSI() ? GetACP() : GetOEMCP(); }

// text in the file calls' code page as wide characters, as the ANSI calls convert it.
bool ToWide(const char* text, std::wstring* wide) {
  int length = MultiByteToWideChar(FileCodePage(), 0, text, -1, nullptr, 0);
  if (length <= 0) return false;
  try {
    wide->assign(static_cast<size_t>(length), L'\0');
  } catch (const std::bad_alloc&) {
    return false;
  }
  return MultiByteToWideChar(FileCodePage(), 0, text, -1, &(*wide)[0], length) == length;
}

// Converts name into out (size bytes) in the file calls' code page, character for
// character: false when that cannot be done faithfully. The ANSI calls would show such a
// name with a best-fit look-alike (an L with stroke as "L", an a with macron as "a")
// that names another file or none; here every character that is lost becomes '?', which
// no real name holds.
bool ToCodePageName(const wchar_t* name, char* out, int size) {
  bool written = false;
  if (FaithfulNarrow(FileCodePage(), name, out, size, &written)) return true;
  if (!written) {
    // Too long for the buffer in this code page, or not convertible at all: a name
    // that cannot be shown.
    snprintf(out, static_cast<size_t>(size), "?");
  }
  return false;
}

// The ANSI form of a wide search result. A long name that the code page cannot spell
// keeps its '?' form, so that the caller turns to the short name; a short name that it
// cannot spell is none at all.
void ToFindData(const WIN32_FIND_DATAW& wide, FindData* data) {
  data->dwFileAttributes = wide.dwFileAttributes;
  data->ftCreationTime = {wide.ftCreationTime.dwLowDateTime, wide.ftCreationTime.dwHighDateTime};
  data->ftLastAccessTime = {wide.ftLastAccessTime.dwLowDateTime,
                            wide.ftLastAccessTime.dwHighDateTime};
  data->ftLastWriteTime = {wide.ftLastWriteTime.dwLowDateTime, wide.ftLastWriteTime.dwHighDateTime};
  data->nFileSizeHigh = wide.nFileSizeHigh;
  data->nFileSizeLow = wide.nFileSizeLow;
  data->dwReserved0 = wide.dwReserved0;
  data->dwReserved1 = wide.dwReserved1;
  ToCodePageName(wide.cFileName, data->cFileName, sizeof(data->cFileName));
  if (!ToCodePageName(wide.cAlternateFileName, data->cAlternateFileName,
                      sizeof(data->cAlternateFileName))) {
    memset(data->cAlternateFileName, 0, sizeof(data->cAlternateFileName));
  }
}

// path as the wide calls take it; false, errno set, when it is no UTF-8 or longer than
// those calls take (MAX_PATH units with the terminator).
bool ToWidePath(const OwnPath& path, std::wstring* wide) {
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.Utf8(), -1, nullptr, 0);
  if (length <= 0) {
    errno = EINVAL;
    return false;
  }
  if (length > MAX_PATH) {
    errno = ENAMETOOLONG;
    return false;
  }
  wchar_t buffer[MAX_PATH];
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.Utf8(), -1, buffer, length) !=
      length) {
    errno = EINVAL;
    return false;
  }
  try {
    wide->assign(buffer, static_cast<size_t>(length - 1));
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return false;
  }
  return true;
}

// The wide text as an OwnPath; false, *out empty, when it holds half a surrogate pair.
bool ToOwnPath(const wchar_t* wide, OwnPath* out) {
  *out = OwnPath();
  const int length =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  try {
    std::string text(static_cast<size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, &text[0], length, nullptr,
                            nullptr) != length) {
      return false;
    }
    text.resize(static_cast<size_t>(length - 1));
    *out = OwnPath(std::move(text));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// An ASCII name (a variable's, a stream mode) as wide characters.
std::wstring WideAscii(const char* text) {
  std::wstring wide;
  for (const char* c = text; *c != '\0'; ++c)
    wide += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  return wide;
}

// What an attribute query's answer (and its error, when it failed) says a path names.
PathKind KindOf(DWORD attributes, DWORD error) {
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::kDirectory : PathKind::kFile;
  }
  // Only these two say that nothing is there; access denied, a sharing violation, a
  // network that went away say nothing about the name.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return PathKind::kNothing;
  errno = error == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return PathKind::kUnknown;
}

// The C runtime's errno for a failed system call, as far as the engine tells causes apart.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

class Win32Env : public Env {
 public:
  uint32_t GetVariable(const char* name, char* buf, uint32_t size) override {
    return GetEnvironmentVariableA(name, buf, size);
  }

  bool SetVariable(const char* name, const char* value) override {
    return SetEnvironmentVariableA(name, value) != 0;
  }

  bool PathVariable(const char* name, OwnPath* out) override {
    *out = OwnPath();
    const std::wstring wideName = WideAscii(name);
    // Read whole however long it is: a value too long for the file calls is refused there.
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size <= 1) return false;
    std::wstring value;
    try {
      value.assign(size, L'\0');
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (GetEnvironmentVariableW(wideName.c_str(), &value[0], size) + 1 != size) return false;
    return ToOwnPath(value.c_str(), out) && !out->empty();
  }

  FILE* OpenStream(const char* path, const char* mode) override { return fopen(path, mode); }

  FILE* OpenOwnStream(const OwnPath& path, const char* mode) override {
    std::wstring wide;
    if (!ToWidePath(path, &wide)) return nullptr;
    return _wfopen(wide.c_str(), WideAscii(mode).c_str());
  }

  File* OpenFile(const char* path, FileMode mode) override { return OpenStreamFile(path, mode); }

  File* OpenOwnFile(const OwnPath& path, FileMode mode) override {
    return FileOverStream(OpenOwnStream(path, StreamModeOf(mode)));
  }

  bool FileExists(const OwnPath& path) override {
    std::wstring wide;
    return ToWidePath(path, &wide) && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  PathKind Examine(const OwnPath& path) override {
    std::wstring wide;
    if (!ToWidePath(path, &wide)) return PathKind::kUnknown;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return KindOf(attributes, GetLastError());
  }

  bool RenameFile(const OwnPath& from, const OwnPath& to) override {
    std::wstring wideFrom;
    std::wstring wideTo;
    if (!ToWidePath(from, &wideFrom) || !ToWidePath(to, &wideTo)) return false;
    // Written through: the rename is on the disk when the call returns.
    if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
      return true;
    }
    errno = ErrnoOf(GetLastError());
    return false;
  }

  bool RemoveFile(const OwnPath& path) override {
    std::wstring wide;
    return ToWidePath(path, &wide) && DeleteFileW(wide.c_str()) != 0;
  }

  // Renames are written through and the file system keeps its directories whole itself.
  bool SyncDirectory(const OwnPath&) override { return true; }

  bool MakeDirectory(const OwnPath& path) override {
    std::wstring wide;
    if (!ToWidePath(path, &wide)) return false;
    if (CreateDirectoryW(wide.c_str(), nullptr) != 0) return true;
    DWORD error = GetLastError();
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return true;
    }
    errno = ErrnoOf(error);
    return false;
  }

  bool UserDataFolder(OwnPath* out) override {
    *out = OwnPath();
    wchar_t* folder = nullptr;
    bool found = false;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) {
      std::wstring path = folder;
      while (path.size() > 3 && path.back() == L'\\') path.pop_back();  // "C:\" keeps its own
      found = ToOwnPath(path.c_str(), out);
    }
    CoTaskMemFree(folder);
    return found && !out->empty();
  }

  FileLock* TryLock(const OwnPath& path, bool* held) override {
    *held = false;
    std::wstring wide;
    if (!ToWidePath(path, &wide)) return nullptr;
    FileLock* lock = new (std::nothrow) FileLock;
    if (lock == nullptr) {
      errno = ENOMEM;
      return nullptr;
    }
    // Shared for every use, so that only the lock itself excludes: a scanner that opens
    // the file does not make the engine busy.
    lock->file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD error = GetLastError();
    if (lock->file != INVALID_HANDLE_VALUE) {
      OVERLAPPED at = {};
      if (LockFileEx(lock->file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                     &at) != 0) {
        return lock;
      }
      error = GetLastError();
      *held = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
      CloseHandle(lock->file);
    }
    delete lock;
    errno = ErrnoOf(error);
    return nullptr;
  }

  void Unlock(FileLock* lock) override {
    if (lock == nullptr) return;
    OVERLAPPED at = {};
    UnlockFileEx(lock->file, 0, 1, 0, &at);
    CloseHandle(lock->file);
    delete lock;
  }

  FindHandle* FindFirst(const char* pattern, FindData* data) override {
    std::wstring widePattern;
    if (!ToWide(pattern, &widePattern)) return nullptr;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(widePattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return nullptr;
    ToFindData(found, data);
    return reinterpret_cast<FindHandle*>(search);
  }

  bool FindNext(FindHandle* search, FindData* data) override {
    WIN32_FIND_DATAW found;
    if (FindNextFileW(reinterpret_cast<HANDLE>(search), &found) == 0) return false;
    ToFindData(found, data);
    return true;
  }

  void FindClose(FindHandle* search) override { ::FindClose(reinterpret_cast<HANDLE>(search)); }

  PathProbe ProbePath(const char* path) override {
    const DWORD attributes = GetFileAttributesA(path);
    return ProbeOf(KindOf(attributes, GetLastError()));
  }

  DriveKind DriveKindOf(const char* root) override {
    // An empty root is the current directory's drive.
    return GetDriveTypeA(root[0] != '\0' ? root : nullptr) == DRIVE_REMOTE ? DriveKind::kRemote
                                                                           : DriveKind::kLocal;
  }

  bool DriveAnswers(const char* root, uint32_t withinMs) override {
    RootQuery* query = new (std::nothrow) RootQuery(root);
    if (query == nullptr) return true;  // not known to be unreachable
    if (query->done() == nullptr) {
      query->Release();
      return true;
    }
    // The thread holds a reference of its own, for a query that outlives this call.
    query->AddRef();
    HANDLE thread = CreateThread(nullptr, 0, &RootQuery::Run, query, 0, nullptr);
    if (thread == nullptr) {
      query->Release();
      query->Release();
      return true;
    }
    CloseHandle(thread);
    const bool answered = WaitForSingleObject(query->done(), withinMs) == WAIT_OBJECT_0;
    const bool reachable = answered && query->reachable();
    query->Release();
    return reachable;
  }

  void ListSystemFolders(SystemFolders* out) override {
    out->folders.clear();
    out->profiles.clear();
    char path[kMaxPath];
    const UINT windows = GetWindowsDirectoryA(path, kMaxPath);
    if (windows > 0 && windows < static_cast<UINT>(kMaxPath)) out->folders.push_back(path);
    // The 64-bit and the 32-bit Program Files, and ProgramData, as the system names them.
    for (const char* name : {"ProgramW6432", "ProgramFiles", "ProgramFiles(x86)", "ProgramData"}) {
      const DWORD length = GetEnvironmentVariableA(name, path, kMaxPath);
      if (length > 0 && length < static_cast<DWORD>(kMaxPath)) out->folders.push_back(path);
    }
    DWORD size = sizeof(path);
    if (RegGetValueA(HKEY_LOCAL_MACHINE,
                     "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList",
                     "ProfilesDirectory", RRF_RT_REG_SZ, nullptr, path, &size) == ERROR_SUCCESS) {
      out->profiles = path;
    }
  }

  bool DirectoryIdentity(const char* path, FileIdentity* id) override {
    return IdentityOf(CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr),
                      id);
  }

  bool OwnDirectoryIdentity(const OwnPath& path, FileIdentity* id) override {
    std::wstring wide;
    if (!ToWidePath(path, &wide)) return false;
    return IdentityOf(
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr),
        id);
  }

 private:
  // The identity of the directory open as file, which it closes; false when it is not open.
  static bool IdentityOf(HANDLE file, FileIdentity* id) {
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = IdentityOfOpen(file, id);
    CloseHandle(file);
    return known;
  }

  // The 128-bit identity where the volume gives one (Windows 8 and later), else the
  // 64-bit one; false when neither is known.
  static bool IdentityOfOpen(HANDLE file, FileIdentity* id) {
    FileIdInfo128 wide;
    if (GetFileInformationByHandleEx(file, kFileIdInfo, &wide, sizeof(wide)) &&
        !AllZero(wide.identifier, sizeof(wide.identifier))) {
      static_assert(sizeof(wide.identifier) == sizeof(id->file), "128-bit file number");
      id->volume = wide.volumeSerialNumber;
      memcpy(id->file, wide.identifier, sizeof(id->file));
      return true;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return false;
    const uint64_t number = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    if (number == 0) return false;
    id->volume = info.dwVolumeSerialNumber;
    memset(id->file, 0, sizeof(id->file));
    memcpy(id->file, &number, sizeof(number));
    return true;
  }

  static bool AllZero(const unsigned char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
      if (bytes[i] != 0) return false;
    }
    return true;
  }
};

}  // namespace

Env* PlatformEnv() {
  static Win32Env env;
  return &env;
}

unsigned ProcessorsAvailable() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 1;
  unsigned count = 0;
  for (; process != 0; process &= process - 1) ++count;
  return count;
}

}  // namespace quorbix
