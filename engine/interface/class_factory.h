// The class object of Engine: makes a new engine object for every request.
#pragma once

#include <unknwn.h>
#include <windows.h>

namespace quorbix {

class ClassFactory final : public IClassFactory {
 public:
  // A class object holding one reference, or null when memory runs out.
  static ClassFactory* Create();

  ClassFactory(const ClassFactory&) = delete;
  ClassFactory& operator=(const ClassFactory&) = delete;

  // IUnknown; the count is interlocked, since class objects may be shared across threads.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // A new engine object answering riid. With a non-null outer it becomes part of that
  // aggregate, and riid must then be IID_IUnknown (CLASS_E_NOAGGREGATION otherwise).
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
  // Adds 1 to the module's lock count for a true lock, takes 1 away for a false one.
  STDMETHODIMP LockServer(BOOL lock) override;

 private:
  ClassFactory() = default;
  ~ClassFactory() = default;

  LONG volatile refs_ = 1;
};

}  // namespace quorbix
