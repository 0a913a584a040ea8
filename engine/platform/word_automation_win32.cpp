// Word through automation dispatch: the fixed dispatch identifiers of Word's
// object model (its type library) for the calls every Word since 2003 answers, and the
// names (looked up with GetIDsOfNames) for the two application settings that older
// versions lack. Arguments go positionally, as Word's parameter lists order them.
// Every call of one Word goes through its WordSession, which watches it and counts the
// ones Word did not answer.
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "engine/platform/server_process_win32.h"
#include "engine/platform/word_automation.h"
#include "engine/platform/word_automation_retry_win32.h"
#include "engine/platform/word_call_watch_win32.h"

namespace quorbix {

namespace {

constexpr DISPID kDispidDocuments = 6;  // Application.Documents
// Documents.Open with its sixteen parameters. (15 is Word 2000's Open, hidden since, whose
// twelve stop at Visible: no NoEncodingDialog.)
constexpr DISPID kDispidOpen = 19;
constexpr DISPID kDispidContent = 41;  // Document.Content
constexpr DISPID kDispidText = 0;      // Range.Text, the default property
// Document.Close and Application.Quit, each (SaveChanges, OriginalFormat, RouteDocument).
constexpr DISPID kDispidClose = 1105;
constexpr DISPID kDispidQuit = 1105;
// In-process server or handler, local or remote server: wherever Word lives.
constexpr DWORD kAnyServerContext =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
static_assert(kAnyServerContext == 23, "the context value Word is created in");

// Calls member id of target with args (in reverse order, as dispatch wants them) and
// leaves what it returns in *result when given.
HRESULT Invoke(IDispatch* target, DISPID id, WORD kind, VARIANT* args, UINT argCount,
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

// True when hr says that the call never got Word's answer, rather than that Word refused:
// COM's own failures (given up while busy, cancelled, a server gone), not the member's.
bool Unanswered(HRESULT hr) {
  if (HRESULT_FACILITY(hr) == FACILITY_RPC) return true;
  if (hr == CO_E_OBJNOTCONNECTED || hr == CO_E_SERVER_STOPPING) return true;
  // RPC_S_SERVER_UNAVAILABLE, RPC_S_CALL_FAILED and their kin, as HRESULTs.
  const DWORD code = HRESULT_CODE(hr);
  return HRESULT_FACILITY(hr) == FACILITY_WIN32 && code >= 1700 && code < 1800;
}

// What one started Word shares with its documents: the busy retry, the watch over each
// call, its process, and the calls it did not answer.
class WordSession : private CallWatchActions {
 public:
  WordSession(std::unique_ptr<ScopedBusyRetry> retry, std::unique_ptr<ServerProcess> process)
      : retry_(std::move(retry)),
        process_(std::move(process)),
        cancellation_(SUCCEEDED(CoEnableCallCancellation(nullptr))),
        watch_(this, kWordCallCancelMs, kWordCallEndProcessMs) {}
  ~WordSession() override {
    if (cancellation_) CoDisableCallCancellation(nullptr);
  }
  WordSession(const WordSession&) = delete;
  WordSession& operator=(const WordSession&) = delete;

  // Invoke under the watch, counting a call Word did not answer.
  HRESULT Call(IDispatch* target, DISPID id, WORD kind, VARIANT* args, UINT argCount,
               VARIANT* result) {
    watch_.Begin();
    HRESULT hr = Invoke(target, id, kind, args, argCount, result);
    const bool cancelled = watch_.End();
    if (cancelled || Unanswered(hr)) {
      ++unanswered_;
      if (SUCCEEDED(hr)) {
        // Too late to be of use: the reader has been told the call failed.
        if (result != nullptr) VariantClear(result);
        hr = RPC_E_CALL_CANCELED;
      }
    }
    return hr;
  }

  int unanswered() const { return unanswered_; }
  void EndProcessOnRelease() { endOnRelease_ = true; }
  // After the last release of Word's objects.
  void Released() {
    if (endOnRelease_ && process_ != nullptr) process_->EndWithin(kWordExitWaitMs);
  }

 private:
  void Cancel(DWORD threadId) override { CoCancelCall(threadId, 0); }
  void EndServer() override {
    if (process_ != nullptr) process_->EndWithin(0);
  }

  std::unique_ptr<ScopedBusyRetry> retry_;
  std::unique_ptr<ServerProcess> process_;  // null when not known
  const bool cancellation_;
  CallWatch watch_;
  int unanswered_ = 0;
  bool endOnRelease_ = false;
};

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
IDispatch* GetObjectProperty(WordSession* session, IDispatch* target, DISPID id) {
  VARIANT result;
  if (FAILED(session->Call(target, id, DISPATCH_PROPERTYGET, nullptr, 0, &result))) return nullptr;
  return TakeDispatch(&result);
}

// Calls a method whose first optional parameter is SaveChanges, with that one given.
HRESULT CallWithSaveChanges(WordSession* session, IDispatch* target, DISPID id,
                            int32_t saveChanges) {
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_I4;
  arg.lVal = saveChanges;
  return session->Call(target, id, DISPATCH_METHOD, &arg, 1, nullptr);
}

// The member of target named name, or DISPID_UNKNOWN when it has none by that name.
DISPID MemberNamed(IDispatch* target, const wchar_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(target->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
    return DISPID_UNKNOWN;
  }
  return id;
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
  DispatchDocument(std::shared_ptr<WordSession> session, IDispatch* document)
      : session_(std::move(session)), document_(document) {}
  ~DispatchDocument() override { document_->Release(); }

  bool GetText(std::string* text) override {
    DispatchRef content(GetObjectProperty(session_.get(), document_, kDispidContent));
    if (content.get() == nullptr) return false;
    VARIANT value;
    if (FAILED(session_->Call(content.get(), kDispidText, DISPATCH_PROPERTYGET, nullptr, 0,
                              &value))) {
      return false;
    }
    bool converted = value.vt == VT_BSTR && AnsiText(value.bstrVal, text);
    VariantClear(&value);
    return converted;
  }

  bool Close(int32_t saveChanges) override {
    return SUCCEEDED(CallWithSaveChanges(session_.get(), document_, kDispidClose, saveChanges));
  }

 private:
  std::shared_ptr<WordSession> session_;
  IDispatch* document_;  // owned
};

class DispatchApplication : public WordApplication {
 public:
  DispatchApplication(IDispatch* application, std::shared_ptr<WordSession> session)
      : session_(std::move(session)), application_(application) {}
  // The session (its filter and watch) goes after the application, whose release is a
  // call to Word as well.
  ~DispatchApplication() override {
    application_->Release();
    session_->Released();
  }

  bool SetAutomationSecurity(int32_t value) override {
    return SetNamedProperty(L"AutomationSecurity", value);
  }
  bool SetDisplayAlerts(int32_t value) override {
    return SetNamedProperty(L"DisplayAlerts", value);
  }

  std::unique_ptr<WordDocument> Open(const WordOpenArguments& arguments) override {
    DispatchRef documents(GetObjectProperty(session_.get(), application_, kDispidDocuments));
    if (documents.get() == nullptr) return nullptr;
    // The same parameters, without the repair dialog that Open may raise for a damaged file.
    DISPID open = MemberNamed(documents.get(), L"OpenNoRepairDialog");
    if (open == DISPID_UNKNOWN) open = kDispidOpen;
    const WordValue& file = arguments.values[kOpenFileName];
    if (file.kind != WordValue::kText || file.text == nullptr) return nullptr;
    // Only what is given is passed: the trailing parameters left out are not sent at all.
    UINT count = 0;
    for (UINT i = 0; i < kOpenParameterCount; ++i) {
      if (arguments.values[i].kind != WordValue::kLeftOut) count = i + 1;
    }
    VARIANT args[kOpenParameterCount];
    BSTR texts[kOpenParameterCount] = {};
    bool converted = true;
    for (UINT i = 0; i < count; ++i) {
      // Dispatch takes the arguments last to first.
      VARIANT& arg = args[count - 1 - i];
      VariantInit(&arg);
      const WordValue& value = arguments.values[i];
      switch (value.kind) {
        case WordValue::kLeftOut:
          arg.vt = VT_ERROR;
          arg.scode = DISP_E_PARAMNOTFOUND;
          break;
        case WordValue::kBoolean:
          arg.vt = VT_BOOL;
          arg.boolVal = value.number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
          break;
        case WordValue::kNumber:
          arg.vt = VT_I4;
          arg.lVal = value.number;
          break;
        case WordValue::kText:
          texts[i] = WideString(value.text != nullptr ? value.text : "");
          if (texts[i] == nullptr) converted = false;
          if (i == kOpenFileName) {
            // The file name goes by reference, as Word's FileName parameter is declared.
            arg.vt = VT_BYREF | VT_BSTR;
            arg.pbstrVal = &texts[i];
          } else {
            arg.vt = VT_BSTR;
            arg.bstrVal = texts[i];
          }
          break;
      }
    }
    VARIANT opened;
    VariantInit(&opened);
    HRESULT hr = E_OUTOFMEMORY;
    if (converted) {
      hr = session_->Call(documents.get(), open, DISPATCH_METHOD, args, count, &opened);
    }
    for (BSTR text : texts) SysFreeString(text);
    if (FAILED(hr)) return nullptr;
    IDispatch* document = TakeDispatch(&opened);
    if (document == nullptr) return nullptr;
    std::unique_ptr<WordDocument> wrapped(new (std::nothrow) DispatchDocument(session_, document));
    if (wrapped == nullptr) document->Release();
    return wrapped;
  }

  bool CountDocuments(int32_t* count) override {
    DispatchRef documents(GetObjectProperty(session_.get(), application_, kDispidDocuments));
    if (documents.get() == nullptr) return false;
    DISPID id = MemberNamed(documents.get(), L"Count");
    if (id == DISPID_UNKNOWN) return false;
    VARIANT value;
    if (FAILED(session_->Call(documents.get(), id, DISPATCH_PROPERTYGET, nullptr, 0, &value))) {
      return false;
    }
    bool number = SUCCEEDED(VariantChangeType(&value, &value, 0, VT_I4));
    if (number) *count = value.lVal;
    VariantClear(&value);
    return number;
  }

  bool Quit(int32_t saveChanges) override {
    return SUCCEEDED(CallWithSaveChanges(session_.get(), application_, kDispidQuit, saveChanges));
  }

  int UnansweredCalls() const override { return session_->unanswered(); }
  void EndProcessOnRelease() override { session_->EndProcessOnRelease(); }

 private:
  bool SetNamedProperty(const wchar_t* name, int32_t value) {
    DISPID id = MemberNamed(application_, name);
    if (id == DISPID_UNKNOWN) return false;
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = value;
    return SUCCEEDED(session_->Call(application_, id, DISPATCH_PROPERTYPUT, &arg, 1, nullptr));
  }

  std::shared_ptr<WordSession> session_;
  IDispatch* application_;  // owned
};

class DispatchAutomation : public WordAutomation {
 public:
  std::unique_ptr<WordApplication> Start() override {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"Word.Application", &clsid))) return nullptr;
    // Registered before the first call: a Word that is still starting up turns calls away too.
    std::unique_ptr<ScopedBusyRetry> retry(new (std::nothrow) ScopedBusyRetry());
    if (retry == nullptr) return nullptr;
    std::unique_ptr<ServerProcess> process(new (std::nothrow) ServerProcess(clsid));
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
    if (process != nullptr && !process->FindLaunched()) process.reset();
    std::shared_ptr<WordSession> session;
    std::unique_ptr<WordApplication> wrapped;
    try {
      session = std::make_shared<WordSession>(std::move(retry), std::move(process));
      wrapped.reset(new DispatchApplication(application, session));
    } catch (...) {
      application->Release();
      return nullptr;
    }
    return wrapped;
  }
};

}  // namespace

WordAutomation* PlatformWordAutomation() {
  static DispatchAutomation automation;
  return &automation;
}

}  // namespace quorbix
