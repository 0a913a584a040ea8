// Where the engine library registers itself, and the one place unregistration removes it
// from. Never through HKEY_CLASSES_ROOT: Windows sends a write there to the running user's
// hive wherever that user has a key of the same name, so a leftover per-user key would
// turn a registration meant for every user into one for the installing administrator.
//
//   HKEY_LOCAL_MACHINE\Software\Classes   when this process may write there (an elevated
//                                         administrator, an installer): every user
//   HKEY_CURRENT_USER\Software\Classes    otherwise (a standard user's regsvr32), or when
//                                         the process variable QUORBIX_REGISTER_PER_USER
//                                         is "1": the running user alone
#pragma once

#include <windows.h>

namespace quorbix {

class RegistrationScope {
 public:
  // The process environment variable that asks for the per-user place.
  static constexpr const wchar_t kPerUserVariable[] = L"QUORBIX_REGISTER_PER_USER";

  RegistrationScope() = default;
  ~RegistrationScope();
  RegistrationScope(const RegistrationScope&) = delete;
  RegistrationScope& operator=(const RegistrationScope&) = delete;

  // Opens the classes key of the place chosen as above, creating the user's when it is
  // missing. The failure to open it, else S_OK.
  HRESULT Open();
  // The open classes key; null before a successful Open.
  HKEY classes() const { return classes_; }
  // True when the place is the running user's.
  bool perUser() const { return perUser_; }

  // Calls function (one that writes below HKEY_CLASSES_ROOT by itself, such as the type
  // library's registration) with HKEY_CLASSES_ROOT of this process standing for classes();
  // HKEY_CLASSES_ROOT has its usual meaning again afterwards. Its result, or the failure to
  // map the key.
  template <typename Function>
  HRESULT WithClassesRoot(Function function) const {
    HRESULT hr = MapClassesRoot(classes_);
    if (FAILED(hr)) return hr;
    hr = function();
    MapClassesRoot(nullptr);
    return hr;
  }

 private:
  static HRESULT MapClassesRoot(HKEY key);

  HKEY classes_ = nullptr;
  bool perUser_ = false;
};

}  // namespace quorbix
