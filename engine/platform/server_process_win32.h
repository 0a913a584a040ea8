// The process of a local COM server that one CoCreateInstance launched. COM does not say
// which process serves an object; the server's program is in the class's LocalServer32
// entry, so a process of that program that was not running before the start and is
// running after it is the one launched. Anything less certain (none new, several new, an
// in-process server) tells no process, and nothing is ever ended that could be another's.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace quorbix {

class ServerProcess {
 public:
  // Notes the running processes of clsid's local server program, before its start.
  explicit ServerProcess(REFCLSID clsid);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // After the start: takes the one process of the program that is new since the
  // constructor; false when there is not exactly one.
  bool FindLaunched();
  // Waits up to waitMs for the launched process to end, then ends it; false when no
  // process was found or it could not be ended.
  bool EndWithin(DWORD waitMs);

 private:
  // The running processes whose program file name is program_.
  std::vector<DWORD> Running() const;

  std::wstring program_;  // file name of the server's program, empty when unknown
  std::vector<DWORD> before_;
  HANDLE process_ = nullptr;
};

}  // namespace quorbix
