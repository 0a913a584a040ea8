#include "engine/platform/word_call_watch_win32.h"

#include "engine/platform/thread_error_mode.h"

namespace quorbix {

CallWatch::CallWatch(CallWatchActions* actions, DWORD cancelAfterMs, DWORD endAfterMs)
    : actions_(actions),
      cancelAfterMs_(cancelAfterMs),
      endAfterMs_(endAfterMs),
      watchedThread_(GetCurrentThreadId()) {
  thread_ = CreateThread(nullptr, 0, &CallWatch::Run, this, 0, nullptr);
}

CallWatch::~CallWatch() {
  if (thread_ == nullptr) return;
  AcquireSRWLockExclusive(&lock_);
  stopping_ = true;
  ReleaseSRWLockExclusive(&lock_);
  WakeConditionVariable(&changed_);
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
}

void CallWatch::Begin() {
  AcquireSRWLockExclusive(&lock_);
  inCall_ = true;
  callBegan_ = GetTickCount64();
  cancelled_ = false;
  ended_ = false;
  ReleaseSRWLockExclusive(&lock_);
  WakeConditionVariable(&changed_);
}

bool CallWatch::End() {
  AcquireSRWLockExclusive(&lock_);
  inCall_ = false;
  bool cancelled = cancelled_;
  ReleaseSRWLockExclusive(&lock_);
  WakeConditionVariable(&changed_);
  return cancelled;
}

DWORD WINAPI CallWatch::Run(void* watch) {
  ScopedThreadErrorMode noErrorBoxes;
  static_cast<CallWatch*>(watch)->Watch();
  return 0;
}

void CallWatch::Watch() {
  AcquireSRWLockExclusive(&lock_);
  while (!stopping_) {
    DWORD wait = INFINITE;
    if (inCall_ && !ended_) {
      ULONGLONG elapsed = GetTickCount64() - callBegan_;
      bool cancelNow = !cancelled_ && elapsed >= cancelAfterMs_;
      bool endNow = cancelled_ && elapsed >= endAfterMs_;
      if (cancelNow || endNow) {
        if (cancelNow) cancelled_ = true;
        if (endNow) ended_ = true;
        // The actions may take a while (COM's cancel waits for its own answer); the watched
        // thread must be able to end its call meanwhile.
        ReleaseSRWLockExclusive(&lock_);
        if (cancelNow) actions_->Cancel(watchedThread_);
        if (endNow) actions_->EndServer();
        AcquireSRWLockExclusive(&lock_);
        continue;
      }
      ULONGLONG due = cancelled_ ? endAfterMs_ : cancelAfterMs_;
      wait = static_cast<DWORD>(due - elapsed);
    }
    SleepConditionVariableSRW(&changed_, &lock_, wait, 0);
  }
  ReleaseSRWLockExclusive(&lock_);
}

}  // namespace quorbix
