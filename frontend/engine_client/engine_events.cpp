#include "frontend/engine_client/engine_events.h"

#include <new>

#include "engine/interface/iengine.h"

namespace quorbix {

EngineEventSink* EngineEventSink::Create(Handler handler) {
  return new (std::nothrow) EngineEventSink(std::move(handler));
}

EngineEventSink::~EngineEventSink() { Unadvise(); }

HRESULT EngineEventSink::Advise(IUnknown* source) {
  if (source == nullptr) return E_POINTER;
  Unadvise();
  IConnectionPointContainer* container = nullptr;
  HRESULT hr =
      source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  if (FAILED(hr)) return hr;
  hr = container->FindConnectionPoint(DIID__IEngineEvents, &point_);
  container->Release();
  if (FAILED(hr)) {
    point_ = nullptr;
    return hr;
  }
  hr = point_->Advise(static_cast<IDispatch*>(this), &cookie_);
  if (FAILED(hr)) {
    point_->Release();
    point_ = nullptr;
  }
  return hr;
}

void EngineEventSink::Unadvise() {
  if (point_ == nullptr) return;
  IConnectionPoint* point = point_;
  point_ = nullptr;
  point->Unadvise(cookie_);
  point->Release();
}

STDMETHODIMP EngineEventSink::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
      IsEqualIID(riid, DIID__IEngineEvents)) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) EngineEventSink::AddRef() { return ++references_; }

STDMETHODIMP_(ULONG) EngineEventSink::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP EngineEventSink::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

STDMETHODIMP EngineEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP EngineEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

STDMETHODIMP EngineEventSink::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params,
                                     VARIANT*, EXCEPINFO*, UINT*) {
  if (dispid != kDispidOnFilesCompiled && dispid != kDispidOnFilesFound) {
    return DISP_E_MEMBERNOTFOUND;
  }
  if (params == nullptr || params->cArgs != 1 || params->rgvarg == nullptr) {
    return DISP_E_BADPARAMCOUNT;
  }
  VARIANT number;
  VariantInit(&number);
  const HRESULT hr = VariantChangeType(&number, &params->rgvarg[0], 0, VT_I4);
  if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  if (handler_) handler_(dispid, number.lVal);
  return S_OK;
}

}  // namespace quorbix
