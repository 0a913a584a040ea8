// A message filter that makes COM try again the calls Word turns away while it is busy.
// Word, a local server, answers SERVERCALL_RETRYLATER while a dialog, a macro or a long
// operation of its own holds it; without a filter of the caller's the call fails at once
// (RPC_E_CALL_REJECTED), and a document would be skipped for a moment's delay. With this
// one registered, COM waits and tries again for a bounded time, then gives that one call up.
#pragma once

#include <windows.h>
#include <objidl.h>

namespace quorbix {

class BusyRetryFilter final : public IMessageFilter {
 public:
  // How long COM waits between two tries of a call turned away.
  static constexpr DWORD kRetryEveryMs = 250;
  // How long after the call began COM stops trying and fails it.
  static constexpr DWORD kGiveUpAfterMs = 30000;

  BusyRetryFilter() = default;
  BusyRetryFilter(const BusyRetryFilter&) = delete;
  BusyRetryFilter& operator=(const BusyRetryFilter&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // Makes previous (the thread's filter before this one, may be null) answer the calls that
  // come in and the messages that arrive while a call waits; takes a reference of its own.
  void DeferTo(IMessageFilter* previous);

  // The previous filter's answer, else SERVERCALL_ISHANDLED.
  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD callType, HTASK caller, DWORD tickCount,
                                             LPINTERFACEINFO info) override;
  // kRetryEveryMs for a call turned away as busy while fewer than kGiveUpAfterMs have passed
  // since it began; -1 (fail the call) for a call refused outright or busy for longer.
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK callee, DWORD tickCount,
                                            DWORD rejectType) override;
  // The previous filter's answer, else PENDINGMSG_WAITDEFPROCESS.
  DWORD STDMETHODCALLTYPE MessagePending(HTASK callee, DWORD tickCount, DWORD pendingType) override;

 private:
  ~BusyRetryFilter();

  LONG references_ = 1;
  IMessageFilter* previous_ = nullptr;
};

// Registers a BusyRetryFilter on the calling thread for the object's lifetime and puts the
// thread's previous filter back when it goes. A thread that takes no filter (one of the
// multithreaded apartment) goes on without one.
class ScopedBusyRetry {
 public:
  ScopedBusyRetry();
  ~ScopedBusyRetry();
  ScopedBusyRetry(const ScopedBusyRetry&) = delete;
  ScopedBusyRetry& operator=(const ScopedBusyRetry&) = delete;

  // True while the filter is registered.
  bool active() const { return active_; }

 private:
  bool active_ = false;
  IMessageFilter* previous_ = nullptr;  // owned while active
};

}  // namespace quorbix
