// A watch over the outgoing calls of one thread: a call that has not returned after a
// bound is cancelled, and one that still has not returned after a second bound has its
// server ended. COM waits for a local server's answer for as long as the server takes;
// Word that shows a dialog nobody can see (a repair, a sign-in, a first run) never
// answers, and the thread that called would wait for good.
#pragma once

#include <windows.h>

namespace quorbix {

// What the watch does to a call that overruns; called on the watch's own thread.
class CallWatchActions {
 public:
  virtual ~CallWatchActions() = default;
  // Asks COM to cancel the call that thread threadId is waiting in.
  virtual void Cancel(DWORD threadId) = 0;
  // Ends the server: the call has ignored its cancel.
  virtual void EndServer() = 0;
};

class CallWatch {
 public:
  // Watches the calls of the constructing thread: actions (owned by the caller, outliving
  // the watch) cancel a call after cancelAfterMs and end its server after endAfterMs.
  CallWatch(CallWatchActions* actions, DWORD cancelAfterMs, DWORD endAfterMs);
  // Stops the watch's thread; a call still running is no longer watched.
  ~CallWatch();
  CallWatch(const CallWatch&) = delete;
  CallWatch& operator=(const CallWatch&) = delete;

  // True when the watch's thread runs; without it calls go unwatched.
  bool watching() const { return thread_ != nullptr; }
  // On the watched thread, just before a call.
  void Begin();
  // On the watched thread, just after the call; true when the watch had to cancel it.
  bool End();

 private:
  static DWORD WINAPI Run(void* watch);
  void Watch();

  CallWatchActions* actions_;
  const DWORD cancelAfterMs_;
  const DWORD endAfterMs_;
  const DWORD watchedThread_;
  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
  bool inCall_ = false;
  ULONGLONG callBegan_ = 0;
  bool cancelled_ = false;
  bool ended_ = false;
  bool stopping_ = false;
  HANDLE thread_ = nullptr;
};

}  // namespace quorbix
