#include "engine/indexing/word_reader.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#endif

namespace quorbix {

#ifdef _WIN32

namespace {

// Word's dispatch identifiers: the reader uses no type library of Word.
constexpr DISPID kDispidDocuments = 6;  // Application.Documents
constexpr DISPID kDispidOpen = 15;      // Documents.Open
constexpr DISPID kDispidContent = 41;   // Document.Content
constexpr DISPID kDispidText = 0;       // Range.Text, the default property
constexpr DISPID kDispidClose = 1105;   // Document.Close
constexpr DISPID kDispidQuit = 1105;    // Application.Quit
// In-process server or handler, local or remote server: wherever Word lives.
constexpr DWORD kAnyServerContext =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
static_assert(kAnyServerContext == 23, "the context value Word is created in");

// Releases a dispatch object when the call that obtained it ends.
class DispatchRef {
 public:
  DispatchRef() = default;
  ~DispatchRef() {
    if (object_ != nullptr) object_->Release();
  }
  DispatchRef(const DispatchRef&) = delete;
  DispatchRef& operator=(const DispatchRef&) = delete;

  IDispatch* get() const { return object_; }
  // Takes over the dispatch object of a call's result; false when it holds none.
  bool Take(VARIANT* result) {
    if (result->vt != VT_DISPATCH || result->pdispVal == nullptr) {
      VariantClear(result);
      return false;
    }
    object_ = result->pdispVal;
    result->vt = VT_EMPTY;  // the reference now belongs to this object
    return true;
  }

 private:
  IDispatch* object_ = nullptr;
};

// Calls member id of target with args (in reverse order, as dispatch wants them) and
// leaves what it returns in *result when given.
HRESULT Call(IDispatch* target, DISPID id, WORD kind, VARIANT* args, UINT argCount,
             VARIANT* result) {
  DISPPARAMS params = {args, nullptr, argCount, 0};
  EXCEPINFO exception;
  memset(&exception, 0, sizeof(exception));
  UINT badArgument = 0;
  if (result != nullptr) VariantInit(result);
  HRESULT hr = target->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, &exception,
                              &badArgument);
  // A failing server may describe its exception; the reader only needs the result.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return hr;
}

// Gets property id of target as a dispatch object.
bool GetProperty(IDispatch* target, DISPID id, DispatchRef* out) {
  VARIANT result;
  if (FAILED(Call(target, id, DISPATCH_PROPERTYGET, nullptr, 0, &result))) return false;
  return out->Take(&result);
}

// The ANSI path as an automation string; null when it cannot be converted.
BSTR WidePath(const char* path) {
  int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  if (length <= 0) return nullptr;
  BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(length - 1));
  if (wide == nullptr) return nullptr;
  if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide, length) != length) {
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

// Starts Word and returns its application object, or null when it cannot be had.
IDispatch* StartWord() {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(L"Word.Application", &clsid))) return nullptr;
  IUnknown* instance = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, kAnyServerContext, IID_IUnknown,
                              reinterpret_cast<void**>(&instance))) ||
      instance == nullptr) {
    return nullptr;
  }
  IDispatch* application = nullptr;
  if (SUCCEEDED(OleRun(instance))) {
    if (FAILED(instance->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&application)))) {
      application = nullptr;
    }
  }
  instance->Release();
  return application;
}

// Asks Word for the whole text of the document at path; false when it cannot be had.
bool FetchText(IDispatch* application, const char* path, std::string* text) {
  DispatchRef documents;
  if (!GetProperty(application, kDispidDocuments, &documents)) return false;

  BSTR fileName = WidePath(path);
  if (fileName == nullptr) return false;
  VARIANT fileArgument;
  VariantInit(&fileArgument);
  fileArgument.vt = VT_BYREF | VT_BSTR;
  fileArgument.pbstrVal = &fileName;
  VARIANT opened;
  HRESULT hr = Call(documents.get(), kDispidOpen, DISPATCH_METHOD, &fileArgument, 1, &opened);
  SysFreeString(fileName);
  DispatchRef document;
  if (FAILED(hr) || !document.Take(&opened)) return false;

  // Should either of the next calls fail, the document stays open in Word until it quits.
  DispatchRef content;
  if (!GetProperty(document.get(), kDispidContent, &content)) return false;
  VARIANT value;
  if (FAILED(Call(content.get(), kDispidText, DISPATCH_PROPERTYGET, nullptr, 0, &value))) {
    return false;
  }
  bool converted = value.vt == VT_BSTR && AnsiText(value.bstrVal, text);
  VariantClear(&value);
  if (!converted) return false;

  VARIANT closed;
  if (FAILED(Call(document.get(), kDispidClose, DISPATCH_METHOD, nullptr, 0, &closed))) {
    return false;
  }
  VariantClear(&closed);
  return true;
}

}  // namespace

WordReader::~WordReader() {
  if (!started_) return;
  text_.clear();
  if (application_ != nullptr) {
    // Nothing can be done about a Word that will not quit; the build ends all the same.
    VARIANT ignored;
    if (SUCCEEDED(Call(application_, kDispidQuit, DISPATCH_METHOD, nullptr, 0, &ignored))) {
      VariantClear(&ignored);
    }
    application_->Release();
    application_ = nullptr;
  }
}

#else  // !_WIN32

namespace {

// Without the platform's automation there is no Word: every document is refused.
IDispatch* StartWord() { return nullptr; }
bool FetchText(IDispatch* /*application*/, const char* /*path*/, std::string* /*text*/) {
  return false;
}

}  // namespace

WordReader::~WordReader() = default;

#endif  // _WIN32

int WordReader::OpenDocument(const char* path, uint32_t /*sizeHigh*/, uint32_t /*sizeLow*/) {
  if (!started_) {
    application_ = StartWord();
    started_ = true;  // at most one attempt per reader, whether or not Word came up
  }
  text_.clear();
  if (application_ == nullptr || path == nullptr) return 1;
  std::string text;
  if (!FetchText(application_, path, &text)) return 1;
  text_.swap(text);
  textLength_ = static_cast<uint32_t>(text_.size());
  readPosition_ = 0;
  return 0;
}

int WordReader::CloseDocument() {
  text_.clear();
  return 0;
}

int WordReader::ReadText(char* buffer, int maxChars) {
  if (maxChars <= 0 || readPosition_ >= textLength_ || textLength_ > text_.size()) return 0;
  uint32_t count = textLength_ - readPosition_;
  if (count > static_cast<uint32_t>(maxChars)) count = static_cast<uint32_t>(maxChars);
  const unsigned char* source =
      reinterpret_cast<const unsigned char*>(text_.data()) + readPosition_;
  for (uint32_t i = 0; i < count; ++i) {
    buffer[i] = source[i] < 0x20 ? ' ' : static_cast<char>(source[i]);
  }
  readPosition_ += count;
  return static_cast<int>(count);
}

}  // namespace quorbix
