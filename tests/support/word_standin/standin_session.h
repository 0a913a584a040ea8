// Test scaffolding around the Word stand-in: in the Windows build COM for the
// test's thread, and the stand-in DLL's per-user registration as
// "Word.Application" for as long as a test needs Word; in the native build the
// native stand-in. WordStandin names the one of the build at hand.
#pragma once

#ifndef _WIN32

#include "tests/support/word_standin/native_word_standin.h"

namespace quorbix {
namespace testing {

// Nothing to set up where there is no COM.
class ScopedCom {
 public:
  bool ok() const { return true; }
};

using WordStandin = NativeWordStandin;

}  // namespace testing
}  // namespace quorbix

#else  // _WIN32

#include <windows.h>
#include <objbase.h>

#include <cstring>
#include <string>

#include "tests/support/word_standin/word_standin.h"

namespace quorbix {
namespace testing {

// COM on the calling thread for the object's lifetime, as the engine's client provides it.
class ScopedCom {
 public:
  ScopedCom() : initialized_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ScopedCom() {
    if (initialized_) CoUninitialize();
  }
  ScopedCom(const ScopedCom&) = delete;
  ScopedCom& operator=(const ScopedCom&) = delete;
  bool ok() const { return initialized_; }

 private:
  bool initialized_;
};

constexpr const char kStandinProgIdKey[] = "Software\\Classes\\Word.Application";
constexpr const char kStandinClassKey[] = "Software\\Classes\\CLSID\\" QUORBIX_WORD_STANDIN_CLSID;
constexpr const char kStandinServerKey[] =
    "Software\\Classes\\CLSID\\" QUORBIX_WORD_STANDIN_CLSID "\\InprocServer32";

// True when "Word.Application" under root's classes names the stand-in's class.
inline bool StandinRegisteredUnder(HKEY root) {
  char clsid[64];
  LONG size = sizeof(clsid);
  std::string key = std::string(kStandinProgIdKey) + "\\CLSID";
  if (RegQueryValueA(root, key.c_str(), clsid, &size) != ERROR_SUCCESS) return false;
  return _stricmp(clsid, QUORBIX_WORD_STANDIN_CLSID) == 0;
}

// True when creating "Word.Application" would create the stand-in.
inline bool StandinIsWord() {
  CLSID registered;
  CLSID standin;
  return SUCCEEDED(CLSIDFromProgID(L"Word.Application", &registered)) &&
         SUCCEEDED(CLSIDFromString(const_cast<LPOLESTR>(QUORBIX_WORD_STANDIN_CLSID_W), &standin)) &&
         IsEqualCLSID(registered, standin);
}

// True when some Word, the stand-in or another, is registered.
inline bool AnyWordRegistered() {
  CLSID registered;
  return SUCCEEDED(CLSIDFromProgID(L"Word.Application", &registered));
}

// Removes the stand-in's registration wherever a test made it, so that the machine has no
// Word again. A "Word.Application" that names another class is left alone.
inline void RemoveWordStandinRegistration() {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    if (StandinRegisteredUnder(root)) RegDeleteTreeA(root, kStandinProgIdKey);
    RegDeleteTreeA(root, kStandinClassKey);
  }
}

// Registers the stand-in (which lies beside the test program) for the current user and
// reaches its counters; the registration goes again with the object.
class WordStandinSession {
 public:
  WordStandinSession() {
    RemoveWordStandinRegistration();
    char program[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    std::string path(program, length);
    path = path.substr(0, path.find_last_of("\\/") + 1) + QUORBIX_WORD_STANDIN_DLL;
    module_ = LoadLibraryA(path.c_str());
    if (module_ == nullptr) return;
    reset_ = reinterpret_cast<WordStandinResetFunction>(
        reinterpret_cast<void*>(GetProcAddress(module_, QUORBIX_WORD_STANDIN_RESET)));
    counts_ = reinterpret_cast<WordStandinCountsFunction>(
        reinterpret_cast<void*>(GetProcAddress(module_, QUORBIX_WORD_STANDIN_COUNTS)));
    mark_ = reinterpret_cast<WordStandinMarkFunction>(
        reinterpret_cast<void*>(GetProcAddress(module_, QUORBIX_WORD_STANDIN_MARK)));
    settings_ = reinterpret_cast<WordStandinSettingsFunction>(
        reinterpret_cast<void*>(GetProcAddress(module_, QUORBIX_WORD_STANDIN_SETTINGS)));
    log_ = reinterpret_cast<WordStandinLogFunction>(
        reinterpret_cast<void*>(GetProcAddress(module_, QUORBIX_WORD_STANDIN_LOG)));
    busy_ = reinterpret_cast<WordStandinBusyFunction>(
        reinterpret_cast<void*>(GetProcAddress(module_, QUORBIX_WORD_STANDIN_BUSY)));
    userOpens_ = reinterpret_cast<WordStandinUserOpensFunction>(
        reinterpret_cast<void*>(GetProcAddress(module_, QUORBIX_WORD_STANDIN_USER_OPENS)));
    options_ = reinterpret_cast<WordStandinOptionsFunction>(
        reinterpret_cast<void*>(GetProcAddress(module_, QUORBIX_WORD_STANDIN_OPTIONS)));
    if (reset_ == nullptr || counts_ == nullptr || mark_ == nullptr || settings_ == nullptr ||
        log_ == nullptr || busy_ == nullptr || userOpens_ == nullptr || options_ == nullptr) {
      return;
    }
    reset_();
    // Per user, as a test on Windows should; Wine's COM reads class registrations from the
    // machine hive only, so there (inside the test prefix) it goes in the machine hive.
    registered_ = Register(HKEY_CURRENT_USER, path) && StandinIsWord();
    if (!registered_) registered_ = Register(HKEY_LOCAL_MACHINE, path) && StandinIsWord();
  }
  ~WordStandinSession() {
    RemoveWordStandinRegistration();
    if (module_ != nullptr) FreeLibrary(module_);
  }
  WordStandinSession(const WordStandinSession&) = delete;
  WordStandinSession& operator=(const WordStandinSession&) = delete;

  // True when the stand-in was loaded and registered.
  bool ok() const { return registered_; }
  WordStandinCounters Counts() const {
    WordStandinCounters counters = {};
    if (counts_ != nullptr) counts_(&counters);
    return counters;
  }
  void Mark(const char* name, int marks) const {
    if (mark_ != nullptr) mark_(name, marks);
  }
  void Settings(int settings) const {
    if (settings_ != nullptr) settings_(settings);
  }
  void UserOpens(const char* name) const {
    if (userOpens_ != nullptr) userOpens_(name);
  }
  void Options(int options) const {
    if (options_ != nullptr) options_(options);
  }
  // The calls made so far, one line each (word_standin.h).
  std::string Log() const {
    if (log_ == nullptr) return std::string();
    std::string text(static_cast<size_t>(log_(nullptr, 0)) + 1, '\0');
    text.resize(static_cast<size_t>(log_(&text[0], static_cast<int>(text.size()))));
    return text;
  }
  void Reset() const {
    if (reset_ != nullptr) reset_();
  }
  // Turns the next calls tries away with rejectType (word_standin.h).
  void Busy(int calls, int rejectType) const {
    if (busy_ != nullptr) busy_(calls, rejectType);
  }

 private:
  static bool Register(HKEY root, const std::string& path) {
    return SetValue(root, (std::string(kStandinProgIdKey) + "\\CLSID").c_str(), nullptr,
                    QUORBIX_WORD_STANDIN_CLSID) &&
           SetValue(root, kStandinServerKey, nullptr, path.c_str()) &&
           SetValue(root, kStandinServerKey, "ThreadingModel", "Apartment");
  }
  static bool SetValue(HKEY root, const char* key, const char* name, const char* value) {
    HKEY handle;
    if (RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS) {
      return false;
    }
    LONG set = RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                              static_cast<DWORD>(strlen(value) + 1));
    RegCloseKey(handle);
    return set == ERROR_SUCCESS;
  }

  HMODULE module_ = nullptr;
  WordStandinResetFunction reset_ = nullptr;
  WordStandinCountsFunction counts_ = nullptr;
  WordStandinMarkFunction mark_ = nullptr;
  WordStandinSettingsFunction settings_ = nullptr;
  WordStandinLogFunction log_ = nullptr;
  WordStandinBusyFunction busy_ = nullptr;
  WordStandinUserOpensFunction userOpens_ = nullptr;
  WordStandinOptionsFunction options_ = nullptr;
  bool registered_ = false;
};

using WordStandin = WordStandinSession;

}  // namespace testing
}  // namespace quorbix

#endif  // _WIN32
