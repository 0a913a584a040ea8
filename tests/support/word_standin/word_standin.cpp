// A stand-in for Word's automation object, for the Word reader's tests. It
// answers exactly the dispatch calls the reader makes (by dispatch identifier,
// with the argument forms Word takes) and refuses everything else:
//   application  6 get     -> documents collection
//   application  names "AutomationSecurity", "DisplayAlerts" -> property put
//   application  1105 call -> quit (SaveChanges, OriginalFormat, RouteDocument optional)
//   documents    19 call   -> document (Documents.Open: the file name as a string, then up
//                             to fifteen optional arguments, each left out or a truth
//                             value, a number or a string, by value or by reference)
//   documents    names "OpenNoRepairDialog" (the same call; not kStandinOptionWord2003)
//                and "Count" (get -> the number of open documents)
//   document     41 get    -> content range
//   document     1105 call -> close (SaveChanges, OriginalFormat, RouteDocument optional)
//   range        0 get     -> the text, a string
// A document's text is the file's bytes taken as ANSI text.
//
// Busy: a call Word turns away reaches the caller through COM's client side, which on
// Windows asks the caller's message filter (IMessageFilter::RetryRejectedCall on the
// thread's registered filter) whether to try again, and fails the call with
// RPC_E_CALL_REJECTED when the filter says no or there is none. Wine's COM does not do
// this (it hands a call over whatever the server's filter says), so the stand-in, which
// runs in the caller's thread, plays that part itself.
#include "tests/support/word_standin/word_standin.h"

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "tests/support/word_standin/standin_state.h"

namespace {

using quorbix::testing::kCloseParameters;
using quorbix::testing::kOpenParameters;
using quorbix::testing::StandinArgument;
using quorbix::testing::StandinState;

const CLSID kStandinClsid = {
    0x6f17679c, 0xd56e, 0x430f, {0xbb, 0x44, 0x25, 0xec, 0x53, 0x23, 0x12, 0xb4}};

// The stand-in's own identifiers for the two settings, which callers look up by name.
constexpr DISPID kDispidAutomationSecurity = 0x5001;
constexpr DISPID kDispidDisplayAlerts = 0x5002;
constexpr DISPID kDispidOpenNoRepairDialog = 0x5003;
constexpr DISPID kDispidCount = 0x5004;
constexpr DISPID kDispidOpen = 19;
constexpr DISPID kDispidCloseOrQuit = 1105;
constexpr DWORD kCancelCall = static_cast<DWORD>(-1);

StandinState g_state;
LONG g_serverLocks = 0;
// WordStandinBusy: tries left to turn away, and how.
long g_busyTries = 0;
DWORD g_rejectType = SERVERCALL_RETRYLATER;
std::string Ansi(const wchar_t* text) {
  int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string ansi(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, &ansi[0], length, nullptr, nullptr);
  ansi.resize(static_cast<size_t>(length - 1));
  return ansi;
}

std::wstring Wide(const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  int length =
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], length);
  }
  return text;
}

// An argument as Word's dispatch takes it; false for a type it would not take.
bool Received(const VARIANT& given, StandinArgument* arg) {
  const VARIANT* value = &given;
  if (given.vt == (VT_BYREF | VT_VARIANT)) {
    if (given.pvarVal == nullptr) return false;
    value = given.pvarVal;
  }
  const bool byReference = (value->vt & VT_BYREF) != 0;
  switch (value->vt & ~VT_BYREF) {
    case VT_ERROR:
      if (byReference || value->scode != DISP_E_PARAMNOTFOUND) return false;
      arg->kind = StandinArgument::kLeftOut;
      return true;
    case VT_BOOL:
      arg->kind = StandinArgument::kBoolean;
      arg->number = (byReference ? *value->pboolVal : value->boolVal) != VARIANT_FALSE;
      return true;
    case VT_I4:
      arg->kind = StandinArgument::kNumber;
      arg->number = byReference ? *value->plVal : value->lVal;
      return true;
    case VT_I2:
      arg->kind = StandinArgument::kNumber;
      arg->number = byReference ? *value->piVal : value->iVal;
      return true;
    case VT_BSTR: {
      BSTR text =
          byReference ? (value->pbstrVal != nullptr ? *value->pbstrVal : nullptr) : value->bstrVal;
      arg->kind = StandinArgument::kText;
      arg->text = Ansi(text != nullptr ? text : L"");
      return true;
    }
    default:
      return false;
  }
}

// The arguments of a call, first to last; false when one has a type Word would not take.
bool ReceivedAll(const DISPPARAMS* params, std::vector<StandinArgument>* args) {
  args->assign(params->cArgs, StandinArgument());
  for (UINT i = 0; i < params->cArgs; ++i) {
    if (!Received(params->rgvarg[params->cArgs - 1 - i], &(*args)[i])) return false;
  }
  return true;
}

// The message filter registered on this thread (a reference the caller releases), or null.
IMessageFilter* CallersFilter() {
  IMessageFilter* current = nullptr;
  if (FAILED(CoRegisterMessageFilter(nullptr, &current)) || current == nullptr) return nullptr;
  IMessageFilter* none = nullptr;
  CoRegisterMessageFilter(current, &none);  // back in place; the thread takes a reference
  if (none != nullptr) none->Release();
  return current;
}

// Plays COM's client side for a call that Word turns away while it is busy: every try
// turned away asks the caller's filter, whose waits count as time passed. S_OK once a try
// is taken; RPC_E_CALL_REJECTED when the caller gives the call up. forGood turns away every
// try, else the tries left of WordStandinBusy are spent.
HRESULT TurnAwayWhileBusy(bool forGood) {
  DWORD rejectType = forGood ? static_cast<DWORD>(SERVERCALL_RETRYLATER) : g_rejectType;
  DWORD elapsed = 0;
  while (forGood || g_busyTries > 0) {
    if (!forGood) --g_busyTries;
    ++g_state.counters.rejections;
    IMessageFilter* filter = CallersFilter();
    DWORD answer = kCancelCall;
    if (filter != nullptr) {
      answer = filter->RetryRejectedCall(nullptr, elapsed, rejectType);
      filter->Release();
    }
    // A filter that never gives up would hang the caller; a test stops it here instead.
    if (answer == kCancelCall || elapsed > 3600000) {
      ++g_state.counters.cancels;
      g_state.counters.lastCancelMs = static_cast<long>(elapsed);
      g_state.Log("cancelled after " + std::to_string(elapsed) + " ms");
      return RPC_E_CALL_REJECTED;
    }
    // COM tries again at once below 100 ms and waits the answer's time otherwise.
    elapsed += answer >= 100 ? answer : 1;
  }
  return S_OK;
}

class StandinObject : public IDispatch {
 public:
  enum Kind { kApplication, kDocuments, kDocument, kRange };

  StandinObject(Kind kind, std::wstring text, int marks, std::string path = std::string())
      : kind_(kind), text_(std::move(text)), marks_(marks), path_(std::move(path)) {
    InterlockedIncrement(&g_state.counters.live);
  }
  virtual ~StandinObject() { InterlockedDecrement(&g_state.counters.live); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;  // like the reader, the stand-in knows no type library
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  // Only the application's two settings and two members of the documents are known by
  // name; the rest have fixed ids.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    if (names == nullptr || ids == nullptr || count != 1) return E_INVALIDARG;
    if (kind_ == kApplication && g_state.settings != kStandinSettingsUnknown) {
      if (_wcsicmp(names[0], L"AutomationSecurity") == 0) {
        ids[0] = kDispidAutomationSecurity;
        return S_OK;
      }
      if (_wcsicmp(names[0], L"DisplayAlerts") == 0) {
        ids[0] = kDispidDisplayAlerts;
        return S_OK;
      }
    }
    if (kind_ == kDocuments) {
      if (_wcsicmp(names[0], L"Count") == 0) {
        ids[0] = kDispidCount;
        return S_OK;
      }
      if (_wcsicmp(names[0], L"OpenNoRepairDialog") == 0 && g_state.HasNoRepairDialog()) {
        ids[0] = kDispidOpenNoRepairDialog;
        return S_OK;
      }
    }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO*, UINT*) override {
    if (params == nullptr) return E_INVALIDARG;
    if (result != nullptr) VariantInit(result);
    bool contentWhileBusy = kind_ == kDocument && id == 41 && (marks_ & kStandinTextBusy) != 0;
    HRESULT busy = TurnAwayWhileBusy(contentWhileBusy);
    if (FAILED(busy)) return busy;
    if (flags == DISPATCH_PROPERTYPUT) return Put(id, params);
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    bool get = (flags & DISPATCH_PROPERTYGET) != 0;
    bool call = (flags & DISPATCH_METHOD) != 0;
    UINT argCount = params->cArgs;
    switch (kind_) {
      case kApplication:
        if (id == 6 && get) {
          return argCount == 0 ? Hand(kDocuments, L"", 0, result) : DISP_E_BADPARAMCOUNT;
        }
        if (id == kDispidCloseOrQuit && call) return CloseOrQuit(false, path_, params);
        break;
      case kDocuments:
        if (id == kDispidOpen && call) return Open(params, false, result);
        if (id == kDispidOpenNoRepairDialog && call && g_state.HasNoRepairDialog()) {
          return Open(params, true, result);
        }
        if (id == kDispidCount && get) {
          if (argCount != 0) return DISP_E_BADPARAMCOUNT;
          if (result == nullptr) return E_INVALIDARG;
          result->vt = VT_I4;
          result->lVal = g_state.Count();
          return S_OK;
        }
        break;
      case kDocument:
        if (id == 41 && get) {
          return argCount == 0 ? Hand(kRange, text_, marks_, result) : DISP_E_BADPARAMCOUNT;
        }
        if (id == kDispidCloseOrQuit && call) return CloseOrQuit(true, path_, params);
        break;
      case kRange:
        if (id == DISPID_VALUE && get) {
          if (argCount != 0) return DISP_E_BADPARAMCOUNT;
          if (result == nullptr) return E_INVALIDARG;
          if ((marks_ & kStandinTextRefused) != 0) {
            g_state.Log("Text refused");
            return DISP_E_EXCEPTION;
          }
          g_state.Log("Text");
          BSTR text = SysAllocStringLen(text_.data(), static_cast<UINT>(text_.size()));
          if (text == nullptr) return E_OUTOFMEMORY;
          result->vt = VT_BSTR;
          result->bstrVal = text;
          return S_OK;
        }
        break;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  // A settings property put: one VT_I4 value, named as the put's argument.
  HRESULT Put(DISPID id, DISPPARAMS* params) {
    if (kind_ != kApplication || (id != kDispidAutomationSecurity && id != kDispidDisplayAlerts)) {
      return DISP_E_MEMBERNOTFOUND;
    }
    if (params->cArgs != 1 || params->cNamedArgs != 1 || params->rgdispidNamedArgs == nullptr ||
        params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT || params->rgvarg[0].vt != VT_I4) {
      return DISP_E_TYPEMISMATCH;
    }
    const char* name = id == kDispidAutomationSecurity ? "AutomationSecurity" : "DisplayAlerts";
    return g_state.SetSetting(name, params->rgvarg[0].lVal) ? S_OK : DISP_E_EXCEPTION;
  }

  // Document.Close or Application.Quit: up to three optional arguments.
  static HRESULT CloseOrQuit(bool close, const std::string& path, DISPPARAMS* params) {
    std::vector<StandinArgument> args;
    if (params->cArgs > kCloseParameters) return DISP_E_BADPARAMCOUNT;
    if (!ReceivedAll(params, &args)) return DISP_E_TYPEMISMATCH;
    g_state.CloseOrQuit(close, path, args);
    return S_OK;
  }

  // Places a new object of kind in *result.
  static HRESULT Hand(Kind kind, std::wstring text, int marks, VARIANT* result,
                      std::string path = std::string()) {
    if (result == nullptr) return E_INVALIDARG;
    StandinObject* object =
        new (std::nothrow) StandinObject(kind, std::move(text), marks, std::move(path));
    if (object == nullptr) return E_OUTOFMEMORY;
    result->vt = VT_DISPATCH;
    result->pdispVal = object;  // the caller's reference
    return S_OK;
  }

  // Documents.Open or OpenNoRepairDialog: the file name as a string, then optional ones.
  static HRESULT Open(DISPPARAMS* params, bool noRepair, VARIANT* result) {
    if (params->cArgs < 1 || params->cArgs > kOpenParameters) return DISP_E_BADPARAMCOUNT;
    std::vector<StandinArgument> args;
    if (!ReceivedAll(params, &args) || args[0].kind != StandinArgument::kText) {
      return DISP_E_TYPEMISMATCH;
    }
    std::string bytes;
    int marks = 0;
    if (!g_state.Open(args, noRepair, &bytes, &marks)) return DISP_E_EXCEPTION;
    return Hand(kDocument, Wide(bytes), marks, result, args[0].text);
  }

  Kind kind_;
  std::wstring text_;  // of a document and its range
  int marks_;          // of a document and its range
  std::string path_;   // of a document
  LONG references_ = 1;
};

class StandinFactory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is static: it lives as long as the DLL.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    StandinObject* application =
        new (std::nothrow) StandinObject(StandinObject::kApplication, L"", 0);
    if (application == nullptr) return E_OUTOFMEMORY;
    HRESULT hr = application->QueryInterface(riid, object);
    application->Release();
    if (SUCCEEDED(hr)) g_state.Started();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) {
      InterlockedIncrement(&g_serverLocks);
    } else {
      InterlockedDecrement(&g_serverLocks);
    }
    return S_OK;
  }
};

StandinFactory g_factory;

}  // namespace

extern "C" {

HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(clsid, kStandinClsid)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, object);
}

HRESULT WINAPI DllCanUnloadNow() {
  return g_state.counters.live == 0 && g_serverLocks == 0 ? S_OK : S_FALSE;
}

void WINAPI WordStandinReset() {
  g_state.Reset();
  g_busyTries = 0;
}

void WINAPI WordStandinBusy(int calls, int rejectType) {
  g_busyTries = calls;
  g_rejectType = static_cast<DWORD>(rejectType);
}

void WINAPI WordStandinCounts(WordStandinCounters* counters) {
  if (counters != nullptr) *counters = g_state.counters;
}

void WINAPI WordStandinMark(const char* name, int marks) { g_state.Mark(name, marks); }

void WINAPI WordStandinSettings(int settings) { g_state.settings = settings; }

void WINAPI WordStandinUserOpens(const char* name) { g_state.UserOpens(name); }

void WINAPI WordStandinOptions(int options) { g_state.options = options; }

int WINAPI WordStandinLog(char* buffer, int size) {
  const std::string& log = g_state.log();
  if (buffer == nullptr || size <= 0) return static_cast<int>(log.size());
  size_t copied = log.size() < static_cast<size_t>(size - 1) ? log.size() : size - 1;
  memcpy(buffer, log.data(), copied);
  buffer[copied] = '\0';
  return static_cast<int>(copied);
}

}  // extern "C"
