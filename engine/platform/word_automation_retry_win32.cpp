/*
 * Keeps a COM caller waiting while a busy server turns its calls away, then restores the thread's
 * earlier message filter. ScopedBusyRetry registers a BusyRetryFilter and hands it the replaced
 * filter, which goes on answering incoming calls and pending messages. Each of the two objects
 * holds its own reference to that replaced filter. Registration belongs to a thread, so the scope
 * must end on the thread that began it.
 */
#include "engine/platform/word_automation_retry_win32.h"

#include <new>

namespace quorbix {

constexpr DWORD BusyRetryFilter::kRetryEveryMs;
constexpr DWORD BusyRetryFilter::kGiveUpAfterMs;

namespace {
constexpr DWORD kCancelCall = static_cast<DWORD>(-1);
}

void BusyRetryFilter::DeferTo(IMessageFilter* previous) {
  // Taking the new reference first keeps the filter alive when previous is the one already held.
  if (previous != nullptr) previous->AddRef();
  if (previous_ != nullptr) previous_->Release();
  previous_ = previous;
}

BusyRetryFilter::~BusyRetryFilter() {
  if (previous_ != nullptr) previous_->Release();
}

HRESULT STDMETHODCALLTYPE BusyRetryFilter::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMessageFilter)) {
    *object = static_cast<IMessageFilter*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE BusyRetryFilter::AddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG STDMETHODCALLTYPE BusyRetryFilter::Release() {
  LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

DWORD STDMETHODCALLTYPE BusyRetryFilter::HandleInComingCall(DWORD callType, HTASK caller,
                                                            DWORD tickCount, LPINTERFACEINFO info) {
  if (previous_ != nullptr) return previous_->HandleInComingCall(callType, caller, tickCount, info);
  return SERVERCALL_ISHANDLED;
}

// The earlier filter is not asked here. A busy call at 29,900 ms gets 250, which COM takes as a
// delay because it is at least 100; at 30,000 ms the call is cancelled.
DWORD STDMETHODCALLTYPE BusyRetryFilter::RetryRejectedCall(HTASK, DWORD tickCount,
                                                           DWORD rejectType) {
  // SERVERCALL_REJECTED says the call will never be taken: waiting would only delay the build.
  if (rejectType != SERVERCALL_RETRYLATER || tickCount >= kGiveUpAfterMs) return kCancelCall;
  return kRetryEveryMs;
}

DWORD STDMETHODCALLTYPE BusyRetryFilter::MessagePending(HTASK callee, DWORD tickCount,
                                                        DWORD pendingType) {
  if (previous_ != nullptr) return previous_->MessagePending(callee, tickCount, pendingType);
  return PENDINGMSG_WAITDEFPROCESS;
}

ScopedBusyRetry::ScopedBusyRetry() {
  BusyRetryFilter* filter = new (std::nothrow) BusyRetryFilter();
  if (filter == nullptr) return;
  // The swap hands back the filter it replaces, with the reference the thread held.
  IMessageFilter* previous = nullptr;
  if (SUCCEEDED(CoRegisterMessageFilter(filter, &previous))) {
    // Nothing reaches the filter before this returns: the thread is here, not in a call.
    filter->DeferTo(previous);
    previous_ = previous;
    active_ = true;
  }
  // After a failed registration this drops the count from 1 to 0 and destroys the filter.
  filter->Release();  // the thread holds it while registered
}

ScopedBusyRetry::~ScopedBusyRetry() {
  if (!active_) return;
  IMessageFilter* ours = nullptr;
  // The thread's reference to the outgoing filter comes back in ours, so it must be released here;
  // previous_ is released only once the thread holds it again.
  CoRegisterMessageFilter(previous_, &ours);
  if (ours != nullptr) ours->Release();
  if (previous_ != nullptr) previous_->Release();
}

}  // namespace quorbix
