// A stand-in for Word's automation object, for the Word reader's tests. It
// answers exactly the dispatch calls the reader makes (by dispatch identifier,
// with the argument forms Word takes) and refuses everything else:
//   application  6 get     -> documents collection
//   application  names "AutomationSecurity", "DisplayAlerts" -> property put
//   application  1105 call -> quit
//   documents    15 call   -> document (the file name as a by-reference string,
//                             then up to fifteen optional arguments, of which only
//                             PasswordDocument (5th) and WritePasswordDocument (8th)
//                             may be given, as strings)
//   document     41 get    -> content range
//   document     1105 call -> close
//   range        0 get     -> the text, a string
// A document's text is the file's bytes taken as ANSI text.
#include "tests/support/word_standin/word_standin.h"

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <cstring>
#include <new>
#include <string>

#include "tests/support/word_standin/standin_state.h"

namespace {

using quorbix::testing::StandinState;

const CLSID kStandinClsid = {
    0x6f17679c, 0xd56e, 0x430f, {0xbb, 0x44, 0x25, 0xec, 0x53, 0x23, 0x12, 0xb4}};

// The stand-in's own identifiers for the two settings, which callers look up by name.
constexpr DISPID kDispidAutomationSecurity = 0x5001;
constexpr DISPID kDispidDisplayAlerts = 0x5002;
// Documents.Open: positions of its arguments, from the first.
constexpr UINT kOpenMaxArguments = 16;
constexpr UINT kOpenPasswordDocument = 4;
constexpr UINT kOpenWritePasswordDocument = 7;

StandinState g_state;
LONG g_serverLocks = 0;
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

bool Missing(const VARIANT& arg) { return arg.vt == VT_ERROR && arg.scode == DISP_E_PARAMNOTFOUND; }

class StandinObject : public IDispatch {
 public:
  enum Kind { kApplication, kDocuments, kDocument, kRange };

  StandinObject(Kind kind, std::wstring text) : kind_(kind), text_(std::move(text)) {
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
  // Only the application's two settings are known by name; the rest have fixed ids.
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
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO*, UINT*) override {
    if (params == nullptr) return E_INVALIDARG;
    if (result != nullptr) VariantInit(result);
    if (flags == DISPATCH_PROPERTYPUT) return Put(id, params);
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    bool get = (flags & DISPATCH_PROPERTYGET) != 0;
    bool call = (flags & DISPATCH_METHOD) != 0;
    UINT argCount = params->cArgs;
    switch (kind_) {
      case kApplication:
        if (id == 6 && get) {
          return argCount == 0 ? Hand(kDocuments, L"", result) : DISP_E_BADPARAMCOUNT;
        }
        if (id == 1105 && call) {
          if (argCount != 0) return DISP_E_BADPARAMCOUNT;
          ++g_state.counters.quits;
          g_state.Log("Quit");
          return S_OK;
        }
        break;
      case kDocuments:
        if (id == 15 && call) return Open(params, result);
        break;
      case kDocument:
        if (id == 41 && get) {
          return argCount == 0 ? Hand(kRange, text_, result) : DISP_E_BADPARAMCOUNT;
        }
        if (id == 1105 && call) {
          if (argCount != 0) return DISP_E_BADPARAMCOUNT;
          ++g_state.counters.closes;
          g_state.Log("Close");
          return S_OK;
        }
        break;
      case kRange:
        if (id == DISPID_VALUE && get) {
          if (argCount != 0) return DISP_E_BADPARAMCOUNT;
          if (result == nullptr) return E_INVALIDARG;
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

  // Places a new object of kind in *result.
  static HRESULT Hand(Kind kind, std::wstring text, VARIANT* result) {
    if (result == nullptr) return E_INVALIDARG;
    StandinObject* object = new (std::nothrow) StandinObject(kind, std::move(text));
    if (object == nullptr) return E_OUTOFMEMORY;
    result->vt = VT_DISPATCH;
    result->pdispVal = object;  // the caller's reference
    return S_OK;
  }

  // The string of an optional argument: false when it is neither left out nor a string.
  static bool OptionalText(const VARIANT& arg, std::string* text, bool* given) {
    *given = false;
    if (Missing(arg)) return true;
    if (arg.vt != VT_BSTR) return false;
    *text = Ansi(arg.bstrVal != nullptr ? arg.bstrVal : L"");
    *given = true;
    return true;
  }

  // Documents.Open: the file name as a string passed by reference, then optional ones.
  static HRESULT Open(DISPPARAMS* params, VARIANT* result) {
    UINT count = params->cArgs;
    if (count < 1 || count > kOpenMaxArguments) return DISP_E_BADPARAMCOUNT;
    auto at = [&](UINT position) -> const VARIANT& { return params->rgvarg[count - 1 - position]; };
    const VARIANT& fileName = at(0);
    if (fileName.vt != (VT_BYREF | VT_BSTR) || fileName.pbstrVal == nullptr ||
        *fileName.pbstrVal == nullptr) {
      return DISP_E_TYPEMISMATCH;
    }
    std::string password, writePassword;
    bool passwordGiven = false, writePasswordGiven = false;
    for (UINT position = 1; position < count; ++position) {
      bool given = false;
      std::string* text = position == kOpenPasswordDocument        ? &password
                          : position == kOpenWritePasswordDocument ? &writePassword
                                                                   : nullptr;
      std::string ignored;
      if (!OptionalText(at(position), text ? text : &ignored, &given)) return DISP_E_TYPEMISMATCH;
      if (given && text == nullptr) return DISP_E_TYPEMISMATCH;  // only the passwords are given
      if (position == kOpenPasswordDocument) passwordGiven = given;
      if (position == kOpenWritePasswordDocument) writePasswordGiven = given;
    }
    std::string bytes;
    if (!g_state.Open(Ansi(*fileName.pbstrVal), passwordGiven ? password.c_str() : nullptr,
                      writePasswordGiven ? writePassword.c_str() : nullptr, &bytes)) {
      return DISP_E_EXCEPTION;
    }
    return Hand(kDocument, Wide(bytes), result);
  }

  Kind kind_;
  std::wstring text_;  // of a document and its range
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
    StandinObject* application = new (std::nothrow) StandinObject(StandinObject::kApplication, L"");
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

void WINAPI WordStandinReset() { g_state.Reset(); }

void WINAPI WordStandinCounts(WordStandinCounters* counters) {
  if (counters != nullptr) *counters = g_state.counters;
}

void WINAPI WordStandinMark(const char* name, int marks) { g_state.Mark(name, marks); }

void WINAPI WordStandinSettings(int settings) { g_state.settings = settings; }

int WINAPI WordStandinLog(char* buffer, int size) {
  const std::string& log = g_state.log();
  if (buffer == nullptr || size <= 0) return static_cast<int>(log.size());
  size_t copied = log.size() < static_cast<size_t>(size - 1) ? log.size() : size - 1;
  memcpy(buffer, log.data(), copied);
  buffer[copied] = '\0';
  return static_cast<int>(copied);
}

}  // extern "C"
