// One run of the program under test, started as a user starts it: its own process,
// no console, the driver's environment.
#pragma once

#include <windows.h>

#include <string>

namespace quorbix {
namespace e2e {

class ProgramRun {
 public:
  ProgramRun() = default;
  // Ends the program if it still runs, so that no run outlives a failed test.
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Starts path in its own folder; false on failure.
  bool Start(const std::wstring& path);
  DWORD Pid() const { return info_.dwProcessId; }
  // Waits up to timeoutMs for the program to end; true with its exit code when it did.
  bool WaitForExit(DWORD timeoutMs, DWORD* exitCode);
  // Waits up to timeoutMs until the program waits for input with nothing left to do (its
  // windows painted); false when it did not settle.
  bool WaitUntilIdle(DWORD timeoutMs);
  // Ends the program at once.
  void Kill();

 private:
  PROCESS_INFORMATION info_ = {};
};

}  // namespace e2e
}  // namespace quorbix
