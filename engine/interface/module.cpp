#include "engine/interface/module.h"

#include "engine/interface/class_factory.h"

namespace quorbix {
namespace module {

namespace {

HINSTANCE g_instance = nullptr;
LONG volatile g_lockCount = 0;
SRWLOCK g_factoryLock = SRWLOCK_INIT;
ClassFactory* g_factory = nullptr;  // one reference held until Detach

}  // namespace

void Attach(HINSTANCE instance) { g_instance = instance; }

void Detach() {
  if (g_factory) g_factory->Release();
  g_factory = nullptr;
}

HINSTANCE Instance() { return g_instance; }

void Lock() { InterlockedIncrement(&g_lockCount); }

void Unlock() { InterlockedDecrement(&g_lockCount); }

LONG LockCount() { return InterlockedCompareExchange(&g_lockCount, 0, 0); }

HRESULT GetClassFactory(IClassFactory** out) {
  AcquireSRWLockExclusive(&g_factoryLock);
  if (!g_factory) g_factory = ClassFactory::Create();
  ClassFactory* factory = g_factory;
  if (factory) factory->AddRef();
  ReleaseSRWLockExclusive(&g_factoryLock);
  *out = factory;
  return factory ? S_OK : E_OUTOFMEMORY;
}

}  // namespace module
}  // namespace quorbix
