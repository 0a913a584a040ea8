// The sink of the engine's progress events: a small automation object that
// answers for _IEngineEvents and hands OnFilesCompiled and OnFilesFound, with
// their numbers, to a handler.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <cstdint>
#include <functional>

namespace quorbix {

class EngineEventSink : public IDispatch {
 public:
  // dispid is kDispidOnFilesCompiled or kDispidOnFilesFound.
  using Handler = std::function<void(DISPID dispid, int32_t number)>;

  // A new sink holding one reference for the caller; null when memory ran out.
  static EngineEventSink* Create(Handler handler);

  // Connects the sink to source's _IEngineEvents connection point.
  HRESULT Advise(IUnknown* source);
  // Disconnects it again; nothing when not connected.
  void Unadvise();

  STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  STDMETHODIMP Invoke(DISPID dispid, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override;

 private:
  explicit EngineEventSink(Handler handler) : handler_(std::move(handler)) {}
  virtual ~EngineEventSink();

  Handler handler_;
  ULONG references_ = 1;
  IConnectionPoint* point_ = nullptr;
  DWORD cookie_ = 0;
};

}  // namespace quorbix
