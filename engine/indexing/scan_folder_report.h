// The folder that the scan of a build is in, told to any thread of the process. A front end
// shows it while it builds through another automation object, on a thread and in an
// apartment of its own, whose object is busy in its build and cannot be asked.
#pragma once

#include <string>

#include "engine/platform/env.h"

namespace quorbix {

class ScanFolderReport {
 public:
  // Makes this the report that Current tells (the latest made of those in a folder), until
  // it goes.
  ScanFolderReport();
  ~ScanFolderReport();
  ScanFolderReport(const ScanFolderReport&) = delete;
  ScanFolderReport& operator=(const ScanFolderReport&) = delete;

  // The scan has entered dir (a path of at most kMaxPath - 1 characters; a longer one is cut).
  void Enter(const char* dir);

  // The folder that the scan of the latest running build is in; "" when no build is
  // scanning (none runs, or the running ones have listed their documents).
  static std::string Current();

 private:
  char folder_[kMaxPath] = {};  // guarded by the process's report lock
  ScanFolderReport* next_ = nullptr;  // in the list of reports, the latest first
};

}  // namespace quorbix
