// The IDispatch half of one dual interface, served from its type information in the
// registered type library QUORBIXLib 1.0, which is loaded on first use.
#pragma once

#include <oaidl.h>
#include <windows.h>

namespace quorbix {

class DualTypeInfo {
 public:
  // For the dual interface iid.
  explicit DualTypeInfo(REFIID iid) : iid_(iid) {}
  // Releases the type information loaded.
  ~DualTypeInfo();

  DualTypeInfo(const DualTypeInfo&) = delete;
  DualTypeInfo& operator=(const DualTypeInfo&) = delete;

  // IDispatch::GetTypeInfoCount: one.
  HRESULT GetTypeInfoCount(UINT* count);
  // IDispatch::GetTypeInfo: the interface as the library lists it (its dispatch view).
  HRESULT GetTypeInfo(UINT index, ITypeInfo** info);
  // IDispatch::GetIDsOfNames, through the interface's vtable description.
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* ids);
  // IDispatch::Invoke on instance, a pointer to the interface's vtable.
  HRESULT Invoke(void* instance, DISPID id, REFIID riid, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* badArgument);

 private:
  // Loads both descriptions the first time; the failure of the load otherwise.
  HRESULT Load();

  const IID iid_;
  ITypeInfo* dispatchInfo_ = nullptr;  // as the library lists it (dispatch view)
  ITypeInfo* vtableInfo_ = nullptr;    // the vtable description behind it, for DispInvoke
};

}  // namespace quorbix
