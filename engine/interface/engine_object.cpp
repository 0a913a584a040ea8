#include "engine/interface/engine_object.h"

#include <olectl.h>

#include <new>

#include "engine/interface/enumerators.h"
#include "engine/interface/module.h"
#include "engine/interface/text_conversion.h"
#include "engine/interface/text_range.h"

namespace quorbix {

namespace {

// Runs a member's body so that no exception can leave it.
template <typename Body>
HRESULT Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace

HRESULT EngineObject::Create(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer && !IsEqualIID(riid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
  EngineObject* object = new (std::nothrow) EngineObject(outer);
  if (!object) return E_OUTOFMEMORY;
  // The inner reference keeps the object while it is completed and asked for riid;
  // releasing it destroys the object again when either fails.
  object->inner_.AddRef();
  HRESULT hr = Guarded([&] {
    object->core_.reset(new (std::nothrow) IndexEngine(Env::Default(), object));
    return object->core_ ? S_OK : E_OUTOFMEMORY;
  });
  if (SUCCEEDED(hr)) hr = object->inner_.QueryInterface(riid, ppv);
  object->inner_.Release();
  return hr;
}

EngineObject::EngineObject(IUnknown* outer)
    : inner_(this),
      controlling_(outer ? outer : &inner_),
      events_(this, outer ? outer : &inner_, DIID__IEngineEvents) {
  module::Lock();
}

EngineObject::BuildScope::BuildScope(EngineObject* object) : object_(object) {
  object_->building_ = true;
  object_->controlling_->AddRef();
}

EngineObject::BuildScope::~BuildScope() {
  object_->building_ = false;
  // May destroy the object: nothing of it is touched after this.
  object_->controlling_->Release();
}

EngineObject::~EngineObject() {
  core_.reset();
  module::Unlock();
}

// --- IUnknown ---

STDMETHODIMP EngineObject::InnerUnknown::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  IUnknown* answer = nullptr;
  if (IsEqualIID(riid, IID_IUnknown)) {
    answer = this;
  } else if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IEngine)) {
    answer = static_cast<IEngine*>(object_);
  } else if (IsEqualIID(riid, IID_IEngine2)) {
    answer = &object_->engine2_;
  } else if (IsEqualIID(riid, IID_ISupportErrorInfo)) {
    answer = static_cast<ISupportErrorInfo*>(object_);
  } else if (IsEqualIID(riid, IID_IConnectionPointContainer)) {
    answer = static_cast<IConnectionPointContainer*>(object_);
  } else {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  answer->AddRef();
  *ppv = answer;
  return S_OK;
}

STDMETHODIMP_(ULONG) EngineObject::InnerUnknown::AddRef() { return ++object_->refs_; }

STDMETHODIMP_(ULONG) EngineObject::InnerUnknown::Release() {
  const ULONG refs = --object_->refs_;
  if (refs == 0) delete object_;
  return refs;
}

STDMETHODIMP EngineObject::QueryInterface(REFIID riid, void** ppv) {
  return controlling_->QueryInterface(riid, ppv);
}

STDMETHODIMP_(ULONG) EngineObject::AddRef() { return controlling_->AddRef(); }

STDMETHODIMP_(ULONG) EngineObject::Release() { return controlling_->Release(); }

// --- ISupportErrorInfo ---

STDMETHODIMP EngineObject::InterfaceSupportsErrorInfo(REFIID riid) {
  return IsEqualIID(riid, IID_IEngine) ? S_OK : S_FALSE;
}

// --- IConnectionPointContainer ---

STDMETHODIMP EngineObject::EnumConnectionPoints(IEnumConnectionPoints** points) {
  IConnectionPoint* const only = &events_;
  return CreateConnectionPointEnumerator(&only, 1, points);
}

STDMETHODIMP EngineObject::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  if (!IsEqualIID(riid, DIID__IEngineEvents)) {
    *point = nullptr;
    return CONNECT_E_NOCONNECTION;
  }
  events_.AddRef();
  *point = &events_;
  return S_OK;
}

// --- IDispatch ---

STDMETHODIMP EngineObject::GetTypeInfoCount(UINT* count) {
  return typeInfo_.GetTypeInfoCount(count);
}

STDMETHODIMP EngineObject::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  return typeInfo_.GetTypeInfo(index, info);
}

STDMETHODIMP EngineObject::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                                         DISPID* ids) {
  return typeInfo_.GetIDsOfNames(riid, names, count, ids);
}

STDMETHODIMP EngineObject::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                  VARIANT* result, EXCEPINFO* exception, UINT* badArgument) {
  return typeInfo_.Invoke(static_cast<IEngine*>(this), id, riid, flags, params, result,
                          exception, badArgument);
}

// --- Error information ---

HRESULT EngineObject::Described(HRESULT hr) {
  const SaveObstacle& obstacle = core_->LastObstacle();
  // An index refused for its word rules is no failure, but the user is told why it is gone.
  std::string why;
  if (FAILED(hr) && obstacle.reason != SaveObstacle::kNone) {
    why = obstacle.Describe();
  } else if (hr == S_FALSE) {
    why = core_->IndexRefusal();
  }
  IErrorInfo* info = nullptr;
  if (!why.empty()) {
    ICreateErrorInfo* create = nullptr;
    BSTR description = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create)) &&
        SUCCEEDED(Utf8ToBstr(why.c_str(), &description))) {
      create->SetGUID(IID_IEngine);
      create->SetSource(const_cast<LPOLESTR>(L"Quorbix.Engine"));
      create->SetDescription(description);
      create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    }
    SysFreeString(description);
    if (create) create->Release();
  }
  // Null clears what an earlier call left, so that no client reads a stale description.
  SetErrorInfo(0, info);
  if (info) info->Release();
  return hr;
}

// --- IEngine2 ---

STDMETHODIMP EngineObject::Engine2::QueryInterface(REFIID riid, void** ppv) {
  return object_->QueryInterface(riid, ppv);
}

STDMETHODIMP_(ULONG) EngineObject::Engine2::AddRef() { return object_->AddRef(); }

STDMETHODIMP_(ULONG) EngineObject::Engine2::Release() { return object_->Release(); }

STDMETHODIMP EngineObject::Engine2::GetTypeInfoCount(UINT* count) {
  return typeInfo_.GetTypeInfoCount(count);
}

STDMETHODIMP EngineObject::Engine2::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  return typeInfo_.GetTypeInfo(index, info);
}

STDMETHODIMP EngineObject::Engine2::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                                                  DISPID* ids) {
  return typeInfo_.GetIDsOfNames(riid, names, count, ids);
}

STDMETHODIMP EngineObject::Engine2::Invoke(DISPID id, REFIID riid, LCID, WORD flags,
                                           DISPPARAMS* params, VARIANT* result,
                                           EXCEPINFO* exception, UINT* badArgument) {
  return typeInfo_.Invoke(static_cast<IEngine2*>(this), id, riid, flags, params, result,
                          exception, badArgument);
}

STDMETHODIMP EngineObject::Engine2::get_IndexFolder(BSTR* folder) {
  return object_->get_IndexFolder(folder);
}

STDMETHODIMP EngineObject::Engine2::PassedOver(LONG reason, LONG* count) {
  return object_->PassedOver(reason, count);
}

STDMETHODIMP EngineObject::Engine2::CancelBuild(VARIANT_BOOL* running) {
  return object_->CancelBuild(running);
}

STDMETHODIMP EngineObject::Engine2::get_ScanFolder(BSTR* folder) {
  return object_->get_ScanFolder(folder);
}

HRESULT EngineObject::PassedOver(LONG reason, LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  if (reason < 0 || reason >= kPassedOverReasons) return E_INVALIDARG;
  *count = core_->BuildPassedOver().Of(static_cast<PassedOverReason>(reason));
  return S_OK;
}

HRESULT EngineObject::CancelBuild(VARIANT_BOOL* running) {
  if (!running) return E_POINTER;
  *running = IndexEngine::CancelBuilds() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT EngineObject::get_ScanFolder(BSTR* folder) {
  if (!folder) return E_POINTER;
  *folder = nullptr;
  return Guarded([&] { return AnsiToBstr(IndexEngine::ScanFolder().c_str(), folder); });
}

HRESULT EngineObject::get_IndexFolder(BSTR* folder) {
  if (!folder) return E_POINTER;
  *folder = nullptr;
  return Guarded([&] { return Utf8ToBstr(core_->Location().Directory().Utf8(), folder); });
}

// --- IEngine ---

STDMETHODIMP EngineObject::init(VARIANT_BOOL fLoad) {
  if (building_) return E_ENGINE_BUSY;  // the stores are the running build's
  // Only the automation true value loads; 1 and other "true" numbers do not.
  const bool load = static_cast<USHORT>(fLoad) == static_cast<USHORT>(VARIANT_TRUE);
  return Guarded([&] { return Described(core_->Init(load)); });
}

STDMETHODIMP EngineObject::index(LONG doctypes) {
  // A nested build would replace the stores and the scan state of the running one.
  if (building_) return E_ENGINE_BUSY;
  BuildScope scope(this);
  // The core fires the OnFilesCompiled before and after the build itself, through
  // NotifyFilesCompiled. The failure is described while the scope still holds the object.
  return Guarded([&] { return Described(core_->Index(doctypes)); });
}

STDMETHODIMP EngineObject::ResetIndexPath() {
  if (building_) return E_ENGINE_BUSY;  // the scan walks the list
  return Guarded([&] { return core_->ResetIndexPath(); });
}

STDMETHODIMP EngineObject::AddIndexPath(BSTR szPath) {
  if (building_) return E_ENGINE_BUSY;
  return Guarded([&] {
    AnsiCopy path;
    const HRESULT hr = path.Assign(szPath);
    return FAILED(hr) ? hr : core_->AddIndexPath(path.get());
  });
}

STDMETHODIMP EngineObject::InitSearch(BSTR szWords, VARIANT_BOOL* fAllWordsFound) {
  if (fAllWordsFound) *fAllWordsFound = VARIANT_FALSE;
  if (building_) return E_ENGINE_BUSY;  // the index is only half built
  return Guarded([&] {
    AnsiCopy words;
    HRESULT hr = words.Assign(szWords);
    if (FAILED(hr)) return hr;
    hr = core_->InitSearch(words.get());
    if (fAllWordsFound) *fAllWordsFound = SUCCEEDED(hr) ? VARIANT_TRUE : VARIANT_FALSE;
    return hr;
  });
}

STDMETHODIMP EngineObject::ExecuteSearch(LONG* plResultSize) {
  if (plResultSize) *plResultSize = 0;
  if (building_) return E_ENGINE_BUSY;
  return Guarded([&] {
    const HRESULT hr = core_->ExecuteSearch();
    if (SUCCEEDED(hr) && plResultSize) *plResultSize = static_cast<LONG>(core_->Results().size());
    return hr;
  });
}

STDMETHODIMP EngineObject::CreateHTML(BSTR szFile, LONG first, LONG count) {
  return Guarded([&] {
    OwnPath file;
    const HRESULT hr = BstrToOwnPath(szFile, &file);
    return FAILED(hr) ? hr : core_->CreateHTML(file, first, count);
  });
}

STDMETHODIMP EngineObject::GetWrongSearchWord(BSTR* szWord) {
  return AnsiToBstr(core_->WrongWord(), szWord);
}

STDMETHODIMP EngineObject::GenerateWordProposals(BSTR prefix, LONG* count) {
  if (count) *count = 0;
  if (building_) return E_ENGINE_BUSY;
  if (!core_->Initialized()) return E_ENGINE_NOT_INITIALIZED;
  return Guarded([&] {
    AnsiCopy text;
    const HRESULT hr = text.Assign(prefix);
    if (FAILED(hr)) return hr;
    const int found = core_->GetDictionary()->GenerateProposals(text.get());
    if (count) *count = found;
    return S_OK;
  });
}

STDMETHODIMP EngineObject::GetWordProposal(LONG index, BSTR* szWord) {
  if (building_ || !core_->Initialized()) {
    AnsiToBstr("", szWord);
    return building_ ? E_ENGINE_BUSY : E_ENGINE_NOT_INITIALIZED;
  }
  const char* proposal = core_->GetDictionary()->GetProposal(index);
  return AnsiToBstr(proposal ? proposal : "", szWord);
}

STDMETHODIMP EngineObject::CreateRTF(BSTR szFile, LONG first, LONG count) {
  return Guarded([&] {
    OwnPath file;
    const HRESULT hr = BstrToOwnPath(szFile, &file);
    return FAILED(hr) ? hr : core_->CreateRTF(file, first, count);
  });
}

STDMETHODIMP EngineObject::GetLinkText(LONG wnd, LONG min, LONG max, BSTR* buffer) {
  // Window handles fit 32 bits on 64-bit Windows and widen with their sign.
  const HWND window = reinterpret_cast<HWND>(static_cast<LONG_PTR>(wnd));
  return ReadTextRange(window, min, max, buffer);
}

STDMETHODIMP EngineObject::get_NoOfIndexedFiles(LONG* pVal) {
  if (pVal) *pVal = 0;
  if (!core_->Initialized()) return E_ENGINE_NOT_INITIALIZED;
  if (pVal) *pVal = core_->GetFileTable()->Count();
  return S_OK;
}

// --- EngineOwner ---

HRESULT EngineObject::NotifyFilesFound(int32_t n) {
  events_.Fire(kDispidOnFilesFound, n);
  return S_OK;
}

HRESULT EngineObject::NotifyFilesCompiled(int32_t n) {
  events_.Fire(kDispidOnFilesCompiled, n);
  return S_OK;
}

}  // namespace quorbix
