// The library's exports and class object, creation through the component services, and
// aggregation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/interface/com_test_support.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace testing {
namespace {

void* const kGarbage = reinterpret_cast<void*>(static_cast<uintptr_t>(0x1234));

TEST(Housing, ClassObjectIsMadeOnceAndOnlyForEngine) {
  EngineLibrary library;
  ASSERT_NE(library.module, nullptr);
  ASSERT_NE(library.getClassObject, nullptr);

  void* object = kGarbage;
  EXPECT_EQ(library.getClassObject(IID_IEngine, IID_IClassFactory, &object),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(library.getClassObject(CLSID_Engine, IID_IClassFactory, nullptr), E_POINTER);
  object = kGarbage;
  EXPECT_EQ(library.getClassObject(CLSID_Engine, IID_IEngine, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);

  Com<IClassFactory> first;
  Com<IUnknown> second;
  ASSERT_EQ(library.getClassObject(CLSID_Engine, IID_IClassFactory, first.outVoid()), S_OK);
  ASSERT_EQ(library.getClassObject(CLSID_Engine, IID_IUnknown, second.outVoid()), S_OK);
  Com<IUnknown> firstIdentity;
  ASSERT_EQ(first->QueryInterface(IID_IUnknown, firstIdentity.outVoid()), S_OK);
  EXPECT_EQ(firstIdentity.get(), second.get());
}

TEST(Housing, UnloadIsRefusedWhileObjectsLiveOrLocksAreHeld) {
  ScopedIndexDirectory indexDirectory;
  EngineLibrary library;
  ASSERT_NE(library.canUnloadNow, nullptr);
  Com<IClassFactory> factory;
  ASSERT_EQ(library.getClassObject(CLSID_Engine, IID_IClassFactory, factory.outVoid()), S_OK);
  // The class object alone does not keep the library.
  EXPECT_EQ(library.canUnloadNow(), S_OK);

  Com<IUnknown> one, two;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, one.outVoid()), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, two.outVoid()), S_OK);
  EXPECT_NE(one.get(), two.get());
  EXPECT_EQ(library.canUnloadNow(), S_FALSE);
  one.Reset();
  EXPECT_EQ(library.canUnloadNow(), S_FALSE);
  two.Reset();
  EXPECT_EQ(library.canUnloadNow(), S_OK);

  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(library.canUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(library.canUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(library.canUnloadNow(), S_OK);

  // A creation that fails leaves no object behind.
  void* object = kGarbage;
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(library.canUnloadNow(), S_OK);
}

std::wstring VersionString(const std::vector<BYTE>& info, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return L"";
  return static_cast<const wchar_t*>(value);
}

TEST(Housing, CarriesItsResources) {
  EngineLibrary library;
  ASSERT_NE(library.module, nullptr);
  EXPECT_NE(FindResourceW(library.module, MAKEINTRESOURCEW(101), L"REGISTRY"), nullptr);
  EXPECT_NE(FindResourceW(library.module, MAKEINTRESOURCEW(1), L"TYPELIB"), nullptr);
  wchar_t project[32] = {};
  EXPECT_EQ(LoadStringW(library.module, 100, project, 32), 7);
  EXPECT_STREQ(project, L"quorbix");

  const std::wstring path = EngineDllPath();
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
  EXPECT_EQ(VersionString(info, L"FileVersion"), L"1, 0, 0, 1");
  EXPECT_EQ(VersionString(info, L"ProductVersion"), L"1, 0, 0, 1");
  EXPECT_EQ(VersionString(info, L"FileDescription"), L"quorbix Module");
  EXPECT_EQ(VersionString(info, L"ProductName"), L"quorbix Module");
  EXPECT_EQ(VersionString(info, L"InternalName"), L"quorbix");
  EXPECT_EQ(VersionString(info, L"OriginalFilename"), L"quorbix.DLL");
}

TEST(Creation, ByClassAndByBothProgramIdentifiers) {
  Apartment apartment;
  ScopedIndexDirectory indexDirectory;
  for (const wchar_t* progId : {L"Quorbix.Engine", L"Quorbix.Engine.1"}) {
    SCOPED_TRACE(Narrow(progId));
    CLSID clsid = {};
    ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_Engine));
    Com<IEngine> engine;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IEngine, engine.outVoid()),
              S_OK);
    LONG files = 7;
    EXPECT_EQ(engine->get_NoOfIndexedFiles(&files), E_ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(files, 0);
  }

  Com<IEngine> engine;
  ASSERT_EQ(
      CoCreateInstance(CLSID_Engine, nullptr, CLSCTX_INPROC_SERVER, IID_IEngine, engine.outVoid()),
      S_OK);
  Com<IUnknown> identity, identityAgain;
  Com<IDispatch> dispatch;
  Com<ISupportErrorInfo> errorInfo;
  Com<IConnectionPointContainer> container;
  ASSERT_EQ(engine->QueryInterface(IID_IUnknown, identity.outVoid()), S_OK);
  ASSERT_EQ(engine->QueryInterface(IID_IDispatch, dispatch.outVoid()), S_OK);
  EXPECT_EQ(dispatch.get(), static_cast<IDispatch*>(engine.get()));  // the dual interface
  ASSERT_EQ(engine->QueryInterface(IID_ISupportErrorInfo, errorInfo.outVoid()), S_OK);
  ASSERT_EQ(engine->QueryInterface(IID_IConnectionPointContainer, container.outVoid()), S_OK);
  ASSERT_EQ(container->QueryInterface(IID_IUnknown, identityAgain.outVoid()), S_OK);
  EXPECT_EQ(identity.get(), identityAgain.get());
  void* object = kGarbage;
  EXPECT_EQ(engine->QueryInterface(IID_IConnectionPoint, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);

  EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_IEngine), S_OK);
  EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(DIID__IEngineEvents), S_FALSE);
}

// An outer object that aggregates the engine and counts the references it receives.
class Outer : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown)) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    return inner ? inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }

  IUnknown* inner = nullptr;
  ULONG refs = 1;
};

TEST(Creation, AggregatedByAnOuterObject) {
  Apartment apartment;
  ScopedIndexDirectory indexDirectory;
  Com<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_Engine, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             factory.outVoid()),
            S_OK);
  Outer outer;

  void* object = kGarbage;
  EXPECT_EQ(factory->CreateInstance(&outer, IID_IEngine, &object), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);

  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)),
            S_OK);
  ASSERT_NE(outer.inner, nullptr);
  // The inner object's own IUnknown answers for itself.
  IUnknown* innerIdentity = nullptr;
  ASSERT_EQ(outer.inner->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&innerIdentity)),
            S_OK);
  EXPECT_EQ(innerIdentity, outer.inner);
  innerIdentity->Release();

  // Its other interfaces count on, and answer IUnknown with, the outer object.
  const ULONG before = outer.refs;
  IEngine* engine = nullptr;
  ASSERT_EQ(outer.QueryInterface(IID_IEngine, reinterpret_cast<void**>(&engine)), S_OK);
  EXPECT_EQ(outer.refs, before + 1);
  IUnknown* identity = nullptr;
  ASSERT_EQ(engine->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, static_cast<IUnknown*>(&outer));
  identity->Release();
  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(
      engine->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)),
      S_OK);
  IConnectionPoint* point = nullptr;
  ASSERT_EQ(container->FindConnectionPoint(DIID__IEngineEvents, &point), S_OK);
  EXPECT_EQ(outer.refs, before + 3);
  point->Release();
  container->Release();
  engine->Release();
  EXPECT_EQ(outer.refs, before);

  EXPECT_EQ(outer.inner->Release(), 0u);
  outer.inner = nullptr;
}

}  // namespace
}  // namespace testing
}  // namespace quorbix
