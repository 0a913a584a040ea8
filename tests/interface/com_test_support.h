// Helpers for the tests of quorbix.dll as automation clients use it.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <oleauto.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/interface/iengine.h"

// A narrow string literal macro as a wide one.
#define QUORBIX_WIDE_(text) L##text
#define QUORBIX_WIDE(text) QUORBIX_WIDE_(text)

namespace quorbix {
namespace testing {

// The engine library and the test script as Windows programs see them.
std::wstring EngineDllPath();
std::wstring ClientScriptPath();
// A path of the host (Linux) file system in the form Wine's programs use (drive Z:).
std::wstring HostPathForWine(const std::string& hostPath);
std::wstring Widen(const std::string& text);  // ANSI code page
std::string Narrow(const std::wstring& text);

// Holds one reference to a COM interface.
template <typename T>
class Com {
 public:
  Com() = default;
  ~Com() { Reset(); }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Releases the held pointer and offers the slot to a function that stores one.
  T** out() {
    Reset();
    return &p_;
  }
  void** outVoid() { return reinterpret_cast<void**>(out()); }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

// Owns one BSTR.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const wchar_t* text) : b_(SysAllocString(text)) {}
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return b_; }
  BSTR* out() {
    SysFreeString(b_);
    b_ = nullptr;
    return &b_;
  }
  std::wstring str() const { return b_ ? std::wstring(b_, SysStringLen(b_)) : std::wstring(); }

 private:
  BSTR b_ = nullptr;
};

// A single-threaded apartment for the object's lifetime.
class Apartment {
 public:
  Apartment() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~Apartment() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  HRESULT result() const { return hr_; }

 private:
  HRESULT hr_;
};

// What an event sink saw of one Invoke call.
struct EventCall {
  int sink;
  DISPID dispid;
  LONG value;
  bool wellFormed;  // IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, one VT_I4, no names
};

// An _IEngineEvents sink that appends every call to a shared log.
class EventSink : public IDispatch {
 public:
  // answersEvents false: the sink answers IDispatch but not DIID__IEngineEvents.
  EventSink(int id, std::vector<EventCall>* log, bool answersEvents = true)
      : id_(id), log_(log), answersEvents_(answersEvents) {}
  virtual ~EventSink() = default;

  // What Invoke returns after logging (S_OK unless set).
  void FailWith(HRESULT hr) { result_ = hr; }
  // Runs after each logged call.
  void OnEvent(std::function<void()> action) { action_ = std::move(action); }
  ULONG refs() const { return refs_; }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override { return --refs_; }  // lives on the test's stack
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override;

 private:
  int id_;
  std::vector<EventCall>* log_;
  bool answersEvents_;
  HRESULT result_ = S_OK;
  std::function<void()> action_;
  ULONG refs_ = 0;
};

// The exports of the engine library, loaded with LoadLibrary.
struct EngineLibrary {
  EngineLibrary();
  ~EngineLibrary();
  HMODULE module = nullptr;
  HRESULT(STDAPICALLTYPE* getClassObject)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT(STDAPICALLTYPE* canUnloadNow)() = nullptr;
};

// Runs a command line with its output going to outputFile (when not empty) and waits for
// it; the exit code, or -1 when it could not start or did not end within a minute (then a
// test failure names the step and the system error).
int RunProgram(const std::wstring& commandLine, const std::wstring& outputFile = L"");

// The names of the subkeys of key (below root), sorted; empty when the key is missing.
std::vector<std::wstring> SubkeyNames(HKEY root, const std::wstring& key);
// True when key exists below root.
bool KeyExists(HKEY root, const std::wstring& key);
// The string value name ("" for the default) of key below root; false when missing.
bool ReadString(HKEY root, const std::wstring& key, const wchar_t* name, std::wstring* value);
// The number of values of key below root (the default counts when set); -1 when missing.
int ValueCount(HKEY root, const std::wstring& key);

}  // namespace testing
}  // namespace quorbix
