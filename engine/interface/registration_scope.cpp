#include "engine/interface/registration_scope.h"

namespace quorbix {

constexpr const wchar_t RegistrationScope::kPerUserVariable[];

namespace {

const wchar_t kClasses[] = L"Software\\Classes";

bool PerUserAsked() {
  wchar_t value[4] = {};
  const DWORD length = GetEnvironmentVariableW(RegistrationScope::kPerUserVariable, value, 4);
  return length == 1 && value[0] == L'1';
}

HRESULT FromWin32(LONG status) { return HRESULT_FROM_WIN32(static_cast<DWORD>(status)); }

}  // namespace

RegistrationScope::~RegistrationScope() {
  if (classes_ != nullptr) RegCloseKey(classes_);
}

HRESULT RegistrationScope::Open() {
  const REGSAM access = KEY_READ | KEY_WRITE;
  // Whether the machine's classes open for writing is the very question: an elevated
  // administrator's token may, a standard user's or a filtered administrator's may not.
  if (!PerUserAsked() &&
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, kClasses, 0, access, &classes_) == ERROR_SUCCESS) {
    perUser_ = false;
    return S_OK;
  }
  classes_ = nullptr;
  perUser_ = true;
  const LONG status = RegCreateKeyExW(HKEY_CURRENT_USER, kClasses, 0, nullptr,
                                      REG_OPTION_NON_VOLATILE, access, nullptr, &classes_, nullptr);
  if (status != ERROR_SUCCESS) {
    classes_ = nullptr;
    return FromWin32(status);
  }
  return S_OK;
}

HRESULT RegistrationScope::MapClassesRoot(HKEY key) {
  return FromWin32(RegOverridePredefKey(HKEY_CLASSES_ROOT, key));
}

}  // namespace quorbix
