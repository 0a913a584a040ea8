#include "engine/interface/dual_type_info.h"

#include <oleauto.h>

#include "engine/interface/iengine.h"

namespace quorbix {

DualTypeInfo::~DualTypeInfo() {
  if (vtableInfo_) vtableInfo_->Release();
  if (dispatchInfo_) dispatchInfo_->Release();
}

HRESULT DualTypeInfo::Load() {
  if (vtableInfo_) return S_OK;
  ITypeLib* library = nullptr;
  HRESULT hr = LoadRegTypeLib(LIBID_QUORBIXLib, 1, 0, LANG_NEUTRAL, &library);
  if (FAILED(hr)) return hr;
  ITypeInfo* listed = nullptr;
  hr = library->GetTypeInfoOfGuid(iid_, &listed);
  library->Release();
  if (FAILED(hr)) return hr;

  TYPEATTR* attributes = nullptr;
  hr = listed->GetTypeAttr(&attributes);
  ITypeInfo* vtable = nullptr;
  if (SUCCEEDED(hr)) {
    const bool dispatchView = attributes->typekind == TKIND_DISPATCH;
    listed->ReleaseTypeAttr(attributes);
    if (dispatchView) {
      HREFTYPE ref = 0;
      hr = listed->GetRefTypeOfImplType(-1, &ref);
      if (SUCCEEDED(hr)) hr = listed->GetRefTypeInfo(ref, &vtable);
    } else {
      vtable = listed;
      vtable->AddRef();
    }
  }
  if (FAILED(hr)) {
    listed->Release();
    return hr;
  }
  dispatchInfo_ = listed;
  vtableInfo_ = vtable;
  return S_OK;
}

HRESULT DualTypeInfo::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT DualTypeInfo::GetTypeInfo(UINT index, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  const HRESULT hr = Load();
  if (FAILED(hr)) return hr;
  dispatchInfo_->AddRef();
  *info = dispatchInfo_;
  return S_OK;
}

HRESULT DualTypeInfo::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  const HRESULT hr = Load();
  if (FAILED(hr)) return hr;
  return DispGetIDsOfNames(vtableInfo_, names, count, ids);
}

HRESULT DualTypeInfo::Invoke(void* instance, DISPID id, REFIID riid, WORD flags,
                             DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                             UINT* badArgument) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  const HRESULT hr = Load();
  if (FAILED(hr)) return hr;
  return DispInvoke(instance, vtableInfo_, id, flags, params, result, exception, badArgument);
}

}  // namespace quorbix
