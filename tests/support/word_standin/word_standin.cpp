// A stand-in for Word's automation object, for the Word reader's tests. It
// answers exactly the dispatch calls the reader makes (by dispatch identifier,
// with the argument forms Word takes) and refuses everything else:
//   application  6 get     -> documents collection
//   application  1105 call -> quit
//   documents    15 call   -> document (one by-reference string: the file name)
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

namespace {

const CLSID kStandinClsid = {
    0x6f17679c, 0xd56e, 0x430f, {0xbb, 0x44, 0x25, 0xec, 0x53, 0x23, 0x12, 0xb4}};

WordStandinCounters g_counters;
LONG g_serverLocks = 0;
wchar_t g_failName[MAX_PATH];

// The file's bytes as wide text through the ANSI code page; false when it cannot be read.
bool ReadDocumentText(const wchar_t* path, std::wstring* text) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file, chunk, sizeof(chunk), &got, nullptr) != 0) && got > 0) {
    bytes.append(chunk, got);
  }
  CloseHandle(file);
  if (!ok) return false;
  text->clear();
  if (bytes.empty()) return true;
  int length =
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (length <= 0) return false;
  text->resize(static_cast<size_t>(length));
  return MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &(*text)[0],
                             length) == length;
}

bool OpenIsRefused(const wchar_t* path) {
  if (g_failName[0] == L'\0') return false;
  const wchar_t* name = path;
  for (const wchar_t* p = path; *p != L'\0'; ++p) {
    if (*p == L'\\' || *p == L'/') name = p + 1;
  }
  return _wcsicmp(name, g_failName) == 0;
}

class StandinObject : public IDispatch {
 public:
  enum Kind { kApplication, kDocuments, kDocument, kRange };

  StandinObject(Kind kind, std::wstring text) : kind_(kind), text_(std::move(text)) {
    InterlockedIncrement(&g_counters.live);
  }
  virtual ~StandinObject() { InterlockedDecrement(&g_counters.live); }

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
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;  // callers must know the identifiers
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO*, UINT*) override {
    if (params == nullptr) return E_INVALIDARG;
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    if (result != nullptr) VariantInit(result);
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
          InterlockedIncrement(&g_counters.quits);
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
          InterlockedIncrement(&g_counters.closes);
          return S_OK;
        }
        break;
      case kRange:
        if (id == DISPID_VALUE && get) {
          if (argCount != 0) return DISP_E_BADPARAMCOUNT;
          if (result == nullptr) return E_INVALIDARG;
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
  // Places a new object of kind in *result.
  static HRESULT Hand(Kind kind, std::wstring text, VARIANT* result) {
    if (result == nullptr) return E_INVALIDARG;
    StandinObject* object = new (std::nothrow) StandinObject(kind, std::move(text));
    if (object == nullptr) return E_OUTOFMEMORY;
    result->vt = VT_DISPATCH;
    result->pdispVal = object;  // the caller's reference
    return S_OK;
  }

  // Documents.Open: the file name alone, as a string passed by reference.
  static HRESULT Open(DISPPARAMS* params, VARIANT* result) {
    if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    const VARIANT& fileName = params->rgvarg[0];
    if (fileName.vt != (VT_BYREF | VT_BSTR) || fileName.pbstrVal == nullptr ||
        *fileName.pbstrVal == nullptr) {
      return DISP_E_TYPEMISMATCH;
    }
    const wchar_t* path = *fileName.pbstrVal;
    std::wstring text;
    if (OpenIsRefused(path) || !ReadDocumentText(path, &text)) return DISP_E_EXCEPTION;
    HRESULT hr = Hand(kDocument, std::move(text), result);
    if (SUCCEEDED(hr)) InterlockedIncrement(&g_counters.opens);
    return hr;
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
    if (SUCCEEDED(hr)) InterlockedIncrement(&g_counters.starts);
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
  return g_counters.live == 0 && g_serverLocks == 0 ? S_OK : S_FALSE;
}

void WINAPI WordStandinReset() {
  g_counters.starts = 0;
  g_counters.opens = 0;
  g_counters.closes = 0;
  g_counters.quits = 0;
  g_failName[0] = L'\0';
}

void WINAPI WordStandinCounts(WordStandinCounters* counters) {
  if (counters != nullptr) *counters = g_counters;
}

void WINAPI WordStandinFailOpen(const char* name) {
  g_failName[0] = L'\0';
  if (name == nullptr) return;
  if (MultiByteToWideChar(CP_ACP, 0, name, -1, g_failName, MAX_PATH) == 0) g_failName[0] = L'\0';
}

}  // extern "C"
