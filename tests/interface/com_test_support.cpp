#include "tests/interface/com_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorbix {
namespace testing {

std::wstring HostPathForWine(const std::string& hostPath) {
  std::wstring path = L"Z:" + Widen(hostPath);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

std::wstring EngineDllPath() { return HostPathForWine(QUORBIX_DLL_HOST_PATH); }

std::wstring ClientScriptPath() { return HostPathForWine(QUORBIX_CLIENT_SCRIPT_HOST_PATH); }

std::wstring Widen(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length = static_cast<int>(text.size());
  std::wstring wide(
      static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), length, &wide[0], static_cast<int>(wide.size()));
  return wide;
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  std::string narrow(static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, text.data(), length,
                                                             nullptr, 0, nullptr, nullptr)),
                     '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), length, &narrow[0], static_cast<int>(narrow.size()),
                      nullptr, nullptr);
  return narrow;
}

STDMETHODIMP EventSink::QueryInterface(REFIID riid, void** ppv) {
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
      (answersEvents_ && IsEqualIID(riid, DIID__IEngineEvents))) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP EventSink::GetTypeInfoCount(UINT* count) {
  *count = 0;
  return S_OK;
}

STDMETHODIMP EventSink::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                               VARIANT* result, EXCEPINFO* exception, UINT* badArgument) {
  const bool oneInteger = params && params->cArgs == 1 && params->cNamedArgs == 0 &&
                          params->rgvarg && params->rgvarg[0].vt == VT_I4;
  const bool wellFormed = IsEqualIID(riid, IID_NULL) && lcid == LOCALE_USER_DEFAULT &&
                          flags == DISPATCH_METHOD && oneInteger && result != nullptr &&
                          exception == nullptr && badArgument == nullptr;
  log_->push_back({id_, id, oneInteger ? params->rgvarg[0].lVal : -1, wellFormed});
  if (action_) action_();
  return result_;
}

EngineLibrary::EngineLibrary() {
  module = LoadLibraryW(EngineDllPath().c_str());
  if (!module) return;
  getClassObject = reinterpret_cast<decltype(getClassObject)>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  canUnloadNow = reinterpret_cast<decltype(canUnloadNow)>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
}

EngineLibrary::~EngineLibrary() {
  if (module) FreeLibrary(module);
}

int RunProgram(const std::wstring& commandLine, const std::wstring& outputFile) {
  // Every way of returning -1 says which step failed and why, so that a failure seen once
  // in a long run can be told apart from the program's own exit code.
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  HANDLE output = INVALID_HANDLE_VALUE;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  if (!outputFile.empty()) {
    output = CreateFileW(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) {
      ADD_FAILURE() << "cannot create " << Narrow(outputFile) << ": error " << GetLastError();
      return -1;
    }
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
  }
  std::wstring line = commandLine;  // CreateProcessW may write to it
  PROCESS_INFORMATION process = {};
  const BOOL started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  const DWORD startError = GetLastError();
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  if (!started) {
    ADD_FAILURE() << "cannot start " << Narrow(commandLine) << ": error " << startError;
    return -1;
  }
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
    ADD_FAILURE() << Narrow(commandLine) << " did not end within a minute";
    TerminateProcess(process.hProcess, 1);
  } else if (!GetExitCodeProcess(process.hProcess, &code)) {
    ADD_FAILURE() << "no exit code of " << Narrow(commandLine) << ": error " << GetLastError();
    code = static_cast<DWORD>(-1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

std::vector<std::wstring> SubkeyNames(HKEY root, const std::wstring& key) {
  std::vector<std::wstring> names;
  HKEY handle = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return names;
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = 256;
    if (RegEnumKeyExW(handle, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    names.emplace_back(name, length);
  }
  RegCloseKey(handle);
  std::sort(names.begin(), names.end());
  return names;
}

bool KeyExists(HKEY root, const std::wstring& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

bool ReadString(HKEY root, const std::wstring& key, const wchar_t* name, std::wstring* value) {
  wchar_t data[1024];
  DWORD size = sizeof(data);
  DWORD type = 0;
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, &type, data, &size) != ERROR_SUCCESS) {
    return false;
  }
  value->assign(data);
  return true;
}

int ValueCount(HKEY root, const std::wstring& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return -1;
  DWORD values = 0;
  RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                   nullptr, nullptr, nullptr);
  RegCloseKey(handle);
  return static_cast<int>(values);
}

}  // namespace testing
}  // namespace quorbix
