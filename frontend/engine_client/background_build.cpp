#include "frontend/engine_client/background_build.h"

#include <objbase.h>

#include <new>
#include <system_error>
#include <utility>

#include "engine/interface/iengine.h"
#include "frontend/engine_client/engine_events.h"
#include "frontend/ui/com_text.h"

namespace quorbix {

BackgroundBuild::~BackgroundBuild() {
  Finish();
  if (ended_ != nullptr) CloseHandle(ended_);
}

HRESULT BackgroundBuild::Start(int32_t mask, std::vector<std::string> roots, HWND progressWindow,
                               HWND endWindow) {
  if (Running()) return E_ENGINE_BUSY;
  failureDetail_.clear();
  outcome_ = BuildOutcome();
  if (ended_ == nullptr) ended_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (ended_ == nullptr || !ResetEvent(ended_)) return HRESULT_FROM_WIN32(GetLastError());
  try {
    thread_ = std::thread([this, mask, roots = std::move(roots), progressWindow, endWindow] {
      const HRESULT hr = Run(mask, roots, progressWindow, &failureDetail_, &outcome_);
      PostMessageA(endWindow, kEndedMessage, static_cast<WPARAM>(static_cast<uint32_t>(hr)), 0);
      SetEvent(ended_);
    });
  } catch (const std::system_error&) {
    return E_FAIL;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

void BackgroundBuild::Finish() {
  if (thread_.joinable()) thread_.join();
}

bool BackgroundBuild::FinishWithin(DWORD milliseconds) {
  if (!Running()) return true;
  if (WaitForSingleObject(ended_, milliseconds) != WAIT_OBJECT_0) return false;
  Finish();  // the thread has nothing left to do but end
  return true;
}

HRESULT BackgroundBuild::Run(int32_t mask, const std::vector<std::string>& roots,
                             HWND progressWindow, std::string* detail, BuildOutcome* outcome) {
  // An apartment of its own: the engine object is created and used on this thread only, so
  // nothing is marshalled, and Word's automation object, should the build start it, is
  // called from here and quit by the engine before index returns.
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(hr)) return hr;
  IEngine* engine = nullptr;
  hr = CoCreateInstance(CLSID_Engine, nullptr, CLSCTX_INPROC_SERVER, IID_IEngine,
                        reinterpret_cast<void**>(&engine));
  if (SUCCEEDED(hr)) {
    EngineEventSink* events =
        EngineEventSink::Create([progressWindow](DISPID dispid, int32_t number) {
          // Posted, never sent: the build does not wait for the user interface.
          PostMessageA(progressWindow, kProgressMessage, static_cast<WPARAM>(dispid),
                       static_cast<LPARAM>(number));
        });
    hr = events == nullptr ? E_OUTOFMEMORY : events->Advise(engine);
    if (SUCCEEDED(hr)) hr = engine->ResetIndexPath();
    for (size_t i = 0; SUCCEEDED(hr) && i < roots.size(); ++i) {
      Bstr root(roots[i]);
      hr = root.get() == nullptr ? E_OUTOFMEMORY : engine->AddIndexPath(root.get());
    }
    if (SUCCEEDED(hr)) {
      hr = engine->index(mask);
      // Error information is the thread's: it is taken here, right after the call.
      if (FAILED(hr)) *detail = ErrorDescription(engine, IID_IEngine, true);
      // The counts are this object's own: no other engine object can tell them.
      if (SUCCEEDED(hr) && FAILED(ReadBuildOutcome(engine, outcome))) *outcome = BuildOutcome();
    }
    if (events != nullptr) {
      events->Unadvise();
      events->Release();
    }
    engine->Release();
  }
  CoUninitialize();
  return hr;
}

}  // namespace quorbix
