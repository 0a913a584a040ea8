// The automation object behind coclass Engine: a thin layer over one IndexEngine that
// converts strings between BSTRs and the ANSI code page, turns the core's results into the
// members' results and fires the core's progress reports as _IEngineEvents.
#pragma once

#include <ocidl.h>
#include <windows.h>

#include <memory>

#include "engine/core/index_engine.h"
#include "engine/indexing/engine_owner.h"
#include "engine/interface/connection_point.h"
#include "engine/interface/dual_type_info.h"
#include "engine/interface/iengine.h"

namespace quorbix {

class EngineObject : public ISupportErrorInfo,
                     public IConnectionPointContainer,
                     public IEngine,
                     public EngineOwner {
 public:
  // Makes an object with its core and stores in *ppv its interface riid. With a non-null
  // outer the object is aggregated: riid must be IID_IUnknown, and *ppv receives the
  // object's own (non-delegating) IUnknown. E_OUTOFMEMORY, E_NOINTERFACE.
  static HRESULT Create(IUnknown* outer, REFIID riid, void** ppv);

  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  // IUnknown, delegating to the controlling unknown (the outer object when aggregated).
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // ISupportErrorInfo: S_OK for IEngine, S_FALSE for the rest. init and index set error
  // information (GetErrorInfo) when a path is to blame for their failure, naming it in its
  // description, and clear it otherwise; the other members leave it alone.
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID riid) override;

  // IConnectionPointContainer: the one point, for DIID__IEngineEvents.
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override;
  STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

  // IDispatch, served from the registered type library QUORBIXLib 1.0 (see DualTypeInfo).
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                             DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override;

  // IEngine (see iengine.h).
  STDMETHODIMP init(VARIANT_BOOL fLoad) override;
  STDMETHODIMP index(LONG doctypes) override;
  STDMETHODIMP ResetIndexPath() override;
  STDMETHODIMP AddIndexPath(BSTR szPath) override;
  STDMETHODIMP InitSearch(BSTR szWords, VARIANT_BOOL* fAllWordsFound) override;
  STDMETHODIMP ExecuteSearch(LONG* plResultSize) override;
  STDMETHODIMP CreateHTML(BSTR szFile, LONG first, LONG count) override;
  STDMETHODIMP GetWrongSearchWord(BSTR* szWord) override;
  STDMETHODIMP GenerateWordProposals(BSTR prefix, LONG* count) override;
  STDMETHODIMP GetWordProposal(LONG index, BSTR* szWord) override;
  STDMETHODIMP CreateRTF(BSTR szFile, LONG first, LONG count) override;
  STDMETHODIMP GetLinkText(LONG wnd, LONG min, LONG max, BSTR* buffer) override;
  STDMETHODIMP get_NoOfIndexedFiles(LONG* pVal) override;

  // IEngine2 (see iengine.h), served by engine2_.
  HRESULT get_IndexFolder(BSTR* folder);
  HRESULT PassedOver(LONG reason, LONG* count);
  HRESULT CancelBuild(VARIANT_BOOL* running);
  HRESULT get_ScanFolder(BSTR* folder);

  // EngineOwner: the core's progress reports become OnFilesFound and OnFilesCompiled.
  HRESULT NotifyFilesFound(int32_t n) override;
  HRESULT NotifyFilesCompiled(int32_t n) override;

 private:
  // The object's own IUnknown, which owns its lifetime; the controlling unknown when the
  // object is not aggregated.
  class InnerUnknown : public IUnknown {
   public:
    explicit InnerUnknown(EngineObject* object) : object_(object) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

   private:
    EngineObject* object_;
  };

  // The object's second dual interface, which needs an IDispatch of its own: its IUnknown
  // is the object's, its members the object's.
  class Engine2 : public IEngine2 {
   public:
    explicit Engine2(EngineObject* object) : object_(object) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                               DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override;
    STDMETHODIMP get_IndexFolder(BSTR* folder) override;
    STDMETHODIMP PassedOver(LONG reason, LONG* count) override;
    STDMETHODIMP CancelBuild(VARIANT_BOOL* running) override;
    STDMETHODIMP get_ScanFolder(BSTR* folder) override;

   private:
    EngineObject* object_;
    DualTypeInfo typeInfo_{IID_IEngine2};
  };

  explicit EngineObject(IUnknown* outer);
  ~EngineObject() override;

  // Marks a running index and holds a reference to the object until it returns, so that
  // a handler that releases the client's last reference cannot delete the core under the
  // build.
  class BuildScope {
   public:
    explicit BuildScope(EngineObject* object);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    EngineObject* object_;
  };

  // Sets the thread's error information to the core's last obstacle when hr failed and a
  // path is to blame, else clears it; returns hr.
  HRESULT Described(HRESULT hr);

  InnerUnknown inner_;
  Engine2 engine2_{this};
  IUnknown* controlling_;  // the outer object, or &inner_
  ULONG refs_ = 0;         // plain: the object lives in one apartment
  ConnectionPoint events_;
  std::unique_ptr<IndexEngine> core_;
  bool building_ = false;  // index is running; its event handlers may call back in
  DualTypeInfo typeInfo_{IID_IEngine};
};

}  // namespace quorbix
