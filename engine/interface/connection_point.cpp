#include "engine/interface/connection_point.h"

#include <olectl.h>

#include <new>

#include "engine/interface/enumerators.h"

namespace quorbix {

ConnectionPoint::ConnectionPoint(IConnectionPointContainer* container, IUnknown* owner, REFIID iid)
    : container_(container), owner_(owner), iid_(iid) {}

ConnectionPoint::~ConnectionPoint() {
  for (IDispatch* sink : sinks_) {
    if (sink) sink->Release();
  }
}

void ConnectionPoint::Fire(DISPID dispid, LONG value) {
  // By index, and read afresh each time: a sink may connect or disconnect from its handler.
  for (size_t slot = 0; slot < sinks_.size(); ++slot) {
    IDispatch* sink = sinks_[slot];
    if (!sink) continue;
    sink->AddRef();
    VARIANTARG argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = value;
    DISPPARAMS params = {&argument, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                 nullptr);
    VariantClear(&result);
    sink->Release();
  }
}

STDMETHODIMP ConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint)) {
    *ppv = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) ConnectionPoint::AddRef() { return owner_->AddRef(); }

STDMETHODIMP_(ULONG) ConnectionPoint::Release() { return owner_->Release(); }

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = iid_;
  return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  *container = container_;
  container_->AddRef();
  return S_OK;
}

STDMETHODIMP ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!sink) return E_POINTER;
  IDispatch* events = nullptr;
  if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&events))) || !events) {
    return CONNECT_E_CANNOTCONNECT;
  }
  size_t slot = 0;
  while (slot < sinks_.size() && sinks_[slot]) ++slot;
  if (slot == sinks_.size()) {
    try {
      sinks_.push_back(nullptr);
    } catch (const std::bad_alloc&) {
      events->Release();
      return E_OUTOFMEMORY;
    }
  }
  sinks_[slot] = events;
  *cookie = static_cast<DWORD>(slot + 1);
  return S_OK;
}

STDMETHODIMP ConnectionPoint::Unadvise(DWORD cookie) {
  if (cookie == 0 || cookie > sinks_.size() || !sinks_[cookie - 1]) {
    return CONNECT_E_NOCONNECTION;
  }
  IDispatch* sink = sinks_[cookie - 1];
  sinks_[cookie - 1] = nullptr;
  sink->Release();
  return S_OK;
}

STDMETHODIMP ConnectionPoint::EnumConnections(IEnumConnections** connections) {
  if (!connections) return E_POINTER;
  *connections = nullptr;
  try {
    std::vector<CONNECTDATA> live;
    for (size_t slot = 0; slot < sinks_.size(); ++slot) {
      if (sinks_[slot]) live.push_back({sinks_[slot], static_cast<DWORD>(slot + 1)});
    }
    return CreateConnectionEnumerator(live.data(), static_cast<ULONG>(live.size()), connections);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace quorbix
