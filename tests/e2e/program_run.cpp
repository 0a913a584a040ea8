/*
 * Holds at most one child process in info_, whose null hProcess means that nothing was started or
 * that the run was already collected. Start ends the run before it; WaitForExit and Kill both
 * close the two handles and clear info_, so either may follow the other.
 */
#include "tests/e2e/program_run.h"

namespace quorbix {
namespace e2e {

ProgramRun::~ProgramRun() { Kill(); }

bool ProgramRun::Start(const std::wstring& path) {
  Kill();
  // Without a separator find_last_of gives npos, npos + 1 wraps to 0 and folder stays empty, so
  // the child inherits the driver's directory.
  std::wstring folder = path.substr(0, path.find_last_of(L"\\/") + 1);
  std::wstring commandLine = L"\"" + path + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  if (!CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &info_)) {
    info_ = {};
    return false;
  }
  return true;
}

bool ProgramRun::WaitForExit(DWORD timeoutMs, DWORD* exitCode) {
  if (info_.hProcess == nullptr) return false;
  if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
  GetExitCodeProcess(info_.hProcess, exitCode);
  CloseHandle(info_.hProcess);
  CloseHandle(info_.hThread);
  info_ = {};
  return true;
}

bool ProgramRun::WaitUntilIdle(DWORD timeoutMs) {
  return info_.hProcess != nullptr && WaitForInputIdle(info_.hProcess, timeoutMs) == 0;
}

void ProgramRun::Kill() {
  if (info_.hProcess == nullptr) return;
  if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(info_.hProcess, 255);
    WaitForSingleObject(info_.hProcess, 5000);
  }
  CloseHandle(info_.hProcess);
  CloseHandle(info_.hThread);
  info_ = {};
}

}  // namespace e2e
}  // namespace quorbix
