// One index build on a thread of its own, so that the user interface thread goes on
// reading its messages while a whole drive is indexed (Windows ghosts a window that has
// read none for five seconds). The thread has an apartment and an engine object of its
// own; the engine's build lock keeps it apart from any other build. Its progress and its
// end reach the windows as posted messages.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "frontend/engine_client/build_outcome.h"

namespace quorbix {

class BackgroundBuild {
 public:
  // Posted to the progress window as the engine reports: wParam is kDispidOnFilesFound or
  // kDispidOnFilesCompiled, lParam the number.
  static constexpr UINT kProgressMessage = WM_APP + 1;
  // Posted to the end window when the build is over and its engine is gone: wParam
  // carries the build's HRESULT (read it with EndResult).
  static constexpr UINT kEndedMessage = WM_APP + 2;

  BackgroundBuild() = default;
  // Waits for a running build: the index is never left half-written behind the program.
  ~BackgroundBuild();
  BackgroundBuild(const BackgroundBuild&) = delete;
  BackgroundBuild& operator=(const BackgroundBuild&) = delete;

  // Starts building the index of the types in mask over roots (such as "C:\"), in order:
  // ResetIndexPath, one AddIndexPath per root, index. S_OK, E_ENGINE_BUSY when this object
  // has a build running, or the failure of starting the thread.
  HRESULT Start(int32_t mask, std::vector<std::string> roots, HWND progressWindow, HWND endWindow);
  // True from a successful Start until Finish.
  bool Running() const { return thread_.joinable(); }
  // The engine's description of why the last build failed (its error information, which
  // names what stood in the way) in UTF-8, or ""; read it once the build's end message has
  // arrived.
  const std::string& FailureDetail() const { return failureDetail_; }
  // What the last build did, read through its engine before that engine went: its documents
  // and what it passed over. Read it once the build's end message has arrived; all zero
  // unless the build succeeded.
  const BuildOutcome& Outcome() const { return outcome_; }
  // Waits for the build's thread to end; at once when its end message has arrived.
  void Finish();
  // Waits at most milliseconds for the build's thread to end, as Finish does when it has;
  // true when no build runs any more.
  bool FinishWithin(DWORD milliseconds);

  // The build's HRESULT from the wParam of kEndedMessage.
  static HRESULT EndResult(WPARAM wParam) { return static_cast<HRESULT>(wParam & 0xFFFFFFFFu); }

 private:
  // The build itself, on the build's thread; its HRESULT, the engine's description of a
  // failure in *detail and, after a success, what it did in *outcome.
  static HRESULT Run(int32_t mask, const std::vector<std::string>& roots, HWND progressWindow,
                     std::string* detail, BuildOutcome* outcome);

  std::thread thread_;
  HANDLE ended_ = nullptr;     // set by the build's thread as its last act
  std::string failureDetail_;  // written by the build's thread before its end message
  BuildOutcome outcome_;       // likewise
};

}  // namespace quorbix
