// The engine library's entry point and its four exports (quorbix.def).
#include <windows.h>
#include <objbase.h>
#include <olectl.h>
#include <oleauto.h>

#include <new>
#include <string>

#include "engine/interface/module.h"
#include "engine/interface/quorbix_guids.h"
#include "engine/interface/registration_scope.h"
#include "engine/interface/registry_script.h"

namespace {

constexpr WORD kRegistrationScriptId = 101;  // resource type "REGISTRY"

// The library's full path in its long form; empty when it cannot be told.
std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(quorbix::module::Instance(), &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) return std::wstring();
    path.resize(path.size() * 2);
  }
  const DWORD needed = GetLongPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return path;
  std::wstring longPath(needed, L'\0');
  const DWORD length = GetLongPathNameW(path.c_str(), &longPath[0], needed);
  if (length == 0 || length >= needed) return path;
  longPath.resize(length);
  return longPath;
}

// The registration script carried in the library's resources.
HRESULT LoadScript(std::string* script) {
  const HINSTANCE instance = quorbix::module::Instance();
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(kRegistrationScriptId), L"REGISTRY");
  HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return HRESULT_FROM_WIN32(ERROR_RESOURCE_DATA_NOT_FOUND);
  script->assign(static_cast<const char*>(bytes), SizeofResource(instance, found));
  return S_OK;
}

HRESULT RunScript(const std::wstring& modulePath, const quorbix::RegistrationScope& scope,
                  bool registering) {
  std::string script;
  HRESULT hr = LoadScript(&script);
  if (FAILED(hr)) return hr;
  quorbix::RegistryScript registrar;
  registrar.SetClassesRoot(scope.classes());
  hr = registrar.AddReplacement(L"MODULE", modulePath.c_str());
  if (FAILED(hr)) return hr;
  return registering ? registrar.Register(script.c_str()) : registrar.Unregister(script.c_str());
}

// Registers the type library in the library's resources, or else in a ".tlb" file of the
// same name, with the library's folder as its help folder, in scope's place.
HRESULT RegisterTypeLibrary(const std::wstring& modulePath,
                            const quorbix::RegistrationScope& scope) {
  std::wstring source = modulePath;
  ITypeLib* library = nullptr;
  HRESULT hr = LoadTypeLibEx(source.c_str(), REGKIND_NONE, &library);
  if (FAILED(hr)) {
    const size_t dot = source.find_last_of(L".\\");
    if (dot != std::wstring::npos && source[dot] == L'.') source.resize(dot);
    source += L".tlb";
    hr = LoadTypeLibEx(source.c_str(), REGKIND_NONE, &library);
    if (FAILED(hr)) return hr;
  }
  const size_t slash = modulePath.find_last_of(L'\\');
  std::wstring folder = slash == std::wstring::npos ? std::wstring() : modulePath.substr(0, slash);
  // RegisterTypeLib writes below HKEY_CLASSES_ROOT itself; mapped there, it writes the
  // scope's classes key (RegisterTypeLibForUser would pick the place by itself, and not
  // the machine's).
  hr = scope.WithClassesRoot(
      [&] { return RegisterTypeLib(library, &source[0], folder.empty() ? nullptr : &folder[0]); });
  library->Release();
  return hr;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    quorbix::module::Attach(instance);
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    quorbix::module::Detach();
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualCLSID(rclsid, CLSID_Engine)) return CLASS_E_CLASSNOTAVAILABLE;
  IClassFactory* factory = nullptr;
  HRESULT hr = quorbix::module::GetClassFactory(&factory);
  if (FAILED(hr)) return hr;
  hr = factory->QueryInterface(riid, ppv);
  factory->Release();
  return hr;
}

STDAPI DllCanUnloadNow() { return quorbix::module::LockCount() == 0 ? S_OK : S_FALSE; }

// For every user when this process may write the machine's classes, else for the running
// user alone (registration_scope.h).
STDAPI DllRegisterServer() {
  try {
    const std::wstring path = ModulePath();
    if (path.empty()) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    quorbix::RegistrationScope scope;
    HRESULT hr = scope.Open();
    if (SUCCEEDED(hr)) hr = RunScript(path, scope, true);
    return FAILED(hr) ? hr : RegisterTypeLibrary(path, scope);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// From the place DllRegisterServer chooses under the same rights, so a per-user
// registration goes with a per-user unregistration and the machine's with an elevated one.
STDAPI DllUnregisterServer() {
  quorbix::RegistrationScope scope;
  if (FAILED(scope.Open())) return S_OK;
  try {
    RunScript(ModulePath(), scope, false);
  } catch (const std::bad_alloc&) {
  }
  scope.WithClassesRoot(
      [] { return UnRegisterTypeLib(LIBID_QUORBIXLib, 1, 0, LANG_NEUTRAL, SYS_WIN64); });
  return S_OK;
}
