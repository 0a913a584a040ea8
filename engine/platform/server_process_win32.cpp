#include "engine/platform/server_process_win32.h"

#include <objbase.h>
#include <tlhelp32.h>

#include <algorithm>

namespace quorbix {

namespace {

// The file name of the program in a LocalServer32 command line: quoted or not, arguments
// ("/Automation -Embedding") cut.
std::wstring ProgramFileName(const std::wstring& command) {
  std::wstring path;
  if (!command.empty() && command[0] == L'"') {
    size_t close = command.find(L'"', 1);
    path = command.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
  } else {
    size_t exe = command.find(L".exe");
    if (exe == std::wstring::npos) exe = command.find(L".EXE");
    path = exe == std::wstring::npos ? command.substr(0, command.find(L' ')) : command.substr(0, exe + 4);
  }
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring LocalServerCommand(REFCLSID clsid) {
  wchar_t guid[40];
  if (StringFromGUID2(clsid, guid, 40) == 0) return std::wstring();
  std::wstring key = std::wstring(L"CLSID\\") + guid + L"\\LocalServer32";
  wchar_t command[1024];
  DWORD size = sizeof(command);
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ,
                   nullptr, command, &size) != ERROR_SUCCESS) {
    return std::wstring();
  }
  return command;
}

}  // namespace

ServerProcess::ServerProcess(REFCLSID clsid) : program_(ProgramFileName(LocalServerCommand(clsid))) {
  if (!program_.empty()) before_ = Running();
}

ServerProcess::~ServerProcess() {
  if (process_ != nullptr) CloseHandle(process_);
}

std::vector<DWORD> ServerProcess::Running() const {
  std::vector<DWORD> ids;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32W entry;
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, program_.c_str()) == 0) ids.push_back(entry.th32ProcessID);
  }
  CloseHandle(snapshot);
  return ids;
}

bool ServerProcess::FindLaunched() {
  if (program_.empty() || process_ != nullptr) return process_ != nullptr;
  DWORD launched = 0;
  int fresh = 0;
  for (DWORD id : Running()) {
    if (std::find(before_.begin(), before_.end(), id) != before_.end()) continue;
    launched = id;
    ++fresh;
  }
  if (fresh != 1) return false;
  // The handle keeps the process's number from going to another process.
  process_ = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, launched);
  return process_ != nullptr;
}

bool ServerProcess::EndWithin(DWORD waitMs) {
  if (process_ == nullptr) return false;
  if (WaitForSingleObject(process_, waitMs) == WAIT_OBJECT_0) return true;
  return TerminateProcess(process_, 1) != 0;
}

}  // namespace quorbix
