// Word through automation dispatch: the fixed dispatch identifiers of Word's
// object model for the calls every Word answers, and the names (looked up with
// GetIDsOfNames) for the two application settings that older versions lack.
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <cstring>
#include <new>

#include "engine/platform/word_automation.h"

namespace quorbix {

namespace {

constexpr DISPID kDispidDocuments = 6;  // Application.Documents
constexpr DISPID kDispidOpen = 15;      // Documents.Open
constexpr DISPID kDispidContent = 41;   // Document.Content
constexpr DISPID kDispidText = 0;       // Range.Text, the default property
constexpr DISPID kDispidClose = 1105;   // Document.Close
constexpr DISPID kDispidQuit = 1105;    // Application.Quit
// Documents.Open's arguments up to WritePasswordDocument, the last one given.
constexpr UINT kOpenFileName = 0;
constexpr UINT kOpenPasswordDocument = 4;
constexpr UINT kOpenWritePasswordDocument = 7;
constexpr UINT kOpenArgumentCount = 8;
// In-process server or handler, local or remote server: wherever Word lives.
constexpr DWORD kAnyServerContext =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
static_assert(kAnyServerContext == 23, "the context value Word is created in");

// Calls member id of target with args (in reverse order, as dispatch wants them) and
// leaves what it returns in *result when given.
HRESULT Call(IDispatch* target, DISPID id, WORD kind, VARIANT* args, UINT argCount,
             VARIANT* result) {
  DISPPARAMS params = {args, nullptr, argCount, 0};
  DISPID putId = DISPID_PROPERTYPUT;
  if (kind == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  EXCEPINFO exception;
  memset(&exception, 0, sizeof(exception));
  UINT badArgument = 0;
  VARIANT ignored;
  VARIANT* answer = result != nullptr ? result : &ignored;
  VariantInit(answer);
  HRESULT hr = target->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, answer, &exception,
                              &badArgument);
  // A failing server may describe its exception; the reader only needs the result.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  if (result == nullptr) VariantClear(&ignored);
  return hr;
}

// Takes the dispatch object out of a call's result; null when it holds none.
IDispatch* TakeDispatch(VARIANT* result) {
  if (result->vt != VT_DISPATCH || result->pdispVal == nullptr) {
    VariantClear(result);
    return nullptr;
  }
  IDispatch* object = result->pdispVal;
  result->vt = VT_EMPTY;  // the reference now belongs to the caller
  return object;
}

// Property id of target as a dispatch object (a reference the caller owns), or null.
IDispatch* GetObjectProperty(IDispatch* target, DISPID id) {
  VARIANT result;
  if (FAILED(Call(target, id, DISPATCH_PROPERTYGET, nullptr, 0, &result))) return nullptr;
  return TakeDispatch(&result);
}

// Releases a dispatch object when the scope ends.
class DispatchRef {
 public:
  explicit DispatchRef(IDispatch* object) : object_(object) {}
  ~DispatchRef() {
    if (object_ != nullptr) object_->Release();
  }
  DispatchRef(const DispatchRef&) = delete;
  DispatchRef& operator=(const DispatchRef&) = delete;
  IDispatch* get() const { return object_; }

 private:
  IDispatch* object_;
};

// The ANSI text as an automation string; null when it cannot be converted.
BSTR WideString(const char* text) {
  int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return nullptr;
  BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(length - 1));
  if (wide == nullptr) return nullptr;
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide, length) != length) {
    SysFreeString(wide);
    return nullptr;
  }
  return wide;
}

// Converts the automation string to the ANSI code page into *out; false when that fails.
bool AnsiText(BSTR text, std::string* out) {
  out->clear();
  int wideLength = static_cast<int>(SysStringLen(text));
  if (wideLength == 0) return true;  // an empty document (or a null string)
  int length = WideCharToMultiByte(CP_ACP, 0, text, wideLength, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  try {
    out->resize(static_cast<size_t>(length));
  } catch (...) {
    return false;
  }
  return WideCharToMultiByte(CP_ACP, 0, text, wideLength, &(*out)[0], length, nullptr, nullptr) ==
         length;
}

class DispatchDocument : public WordDocument {
 public:
  explicit DispatchDocument(IDispatch* document) : document_(document) {}
  ~DispatchDocument() override { document_->Release(); }

  bool GetText(std::string* text) override {
    DispatchRef content(GetObjectProperty(document_, kDispidContent));
    if (content.get() == nullptr) return false;
    VARIANT value;
    if (FAILED(Call(content.get(), kDispidText, DISPATCH_PROPERTYGET, nullptr, 0, &value))) {
      return false;
    }
    bool converted = value.vt == VT_BSTR && AnsiText(value.bstrVal, text);
    VariantClear(&value);
    return converted;
  }

  bool Close() override {
    return SUCCEEDED(Call(document_, kDispidClose, DISPATCH_METHOD, nullptr, 0, nullptr));
  }

 private:
  IDispatch* document_;  // owned
};

class DispatchApplication : public WordApplication {
 public:
  explicit DispatchApplication(IDispatch* application) : application_(application) {}
  ~DispatchApplication() override { application_->Release(); }

  bool SetAutomationSecurity(int32_t value) override {
    return SetNamedProperty(L"AutomationSecurity", value);
  }
  bool SetDisplayAlerts(int32_t value) override {
    return SetNamedProperty(L"DisplayAlerts", value);
  }

  std::unique_ptr<WordDocument> Open(const char* path, const char* password) override {
    DispatchRef documents(GetObjectProperty(application_, kDispidDocuments));
    if (documents.get() == nullptr) return nullptr;
    BSTR fileName = WideString(path);
    BSTR passwordText = WideString(password);
    VARIANT opened;
    VariantInit(&opened);
    HRESULT hr = E_OUTOFMEMORY;
    if (fileName != nullptr && passwordText != nullptr) {
      VARIANT args[kOpenArgumentCount];
      for (VARIANT& arg : args) {
        VariantInit(&arg);
        arg.vt = VT_ERROR;  // an optional argument left out
        arg.scode = DISP_E_PARAMNOTFOUND;
      }
      // Dispatch takes the arguments last to first.
      VARIANT& file = args[kOpenArgumentCount - 1 - kOpenFileName];
      file.vt = VT_BYREF | VT_BSTR;
      file.pbstrVal = &fileName;
      for (UINT position : {kOpenPasswordDocument, kOpenWritePasswordDocument}) {
        VARIANT& arg = args[kOpenArgumentCount - 1 - position];
        arg.vt = VT_BSTR;
        arg.bstrVal = passwordText;
      }
      hr = Call(documents.get(), kDispidOpen, DISPATCH_METHOD, args, kOpenArgumentCount, &opened);
    }
    SysFreeString(fileName);
    SysFreeString(passwordText);
    if (FAILED(hr)) return nullptr;
    IDispatch* document = TakeDispatch(&opened);
    if (document == nullptr) return nullptr;
    std::unique_ptr<WordDocument> wrapped(new (std::nothrow) DispatchDocument(document));
    if (wrapped == nullptr) document->Release();
    return wrapped;
  }

  bool Quit() override {
    return SUCCEEDED(Call(application_, kDispidQuit, DISPATCH_METHOD, nullptr, 0, nullptr));
  }

 private:
  bool SetNamedProperty(const wchar_t* name, int32_t value) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(application_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
      return false;
    }
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = value;
    return SUCCEEDED(Call(application_, id, DISPATCH_PROPERTYPUT, &arg, 1, nullptr));
  }

  IDispatch* application_;  // owned
};

class DispatchAutomation : public WordAutomation {
 public:
  std::unique_ptr<WordApplication> Start() override {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"Word.Application", &clsid))) return nullptr;
    IUnknown* instance = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, kAnyServerContext, IID_IUnknown,
                                reinterpret_cast<void**>(&instance))) ||
        instance == nullptr) {
      return nullptr;
    }
    IDispatch* application = nullptr;
    if (SUCCEEDED(OleRun(instance)) &&
        FAILED(instance->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&application)))) {
      application = nullptr;
    }
    instance->Release();
    if (application == nullptr) return nullptr;
    std::unique_ptr<WordApplication> wrapped(new (std::nothrow) DispatchApplication(application));
    if (wrapped == nullptr) application->Release();
    return wrapped;
  }
};

}  // namespace

WordAutomation* PlatformWordAutomation() {
  static DispatchAutomation automation;
  return &automation;
}

}  // namespace quorbix
