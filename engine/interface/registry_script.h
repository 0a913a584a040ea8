// A small interpreter for registration scripts in the registrar's script form, as the
// engine library carries one in its "REGISTRY" resource:
//
//   HKCR
//   {
//     NoRemove CLSID
//     {
//       ForceRemove {...} = s 'Engine Class'
//       {
//         InprocServer32 = s '%MODULE%'
//         {
//           val ThreadingModel = s 'Apartment'
//         }
//       }
//     }
//   }
//
// A root (HKCR, HKCU, HKLM or their long names) holds keys; a key may carry a default
// string value (= s '...'), and its block may hold subkeys and named string values
// (val Name = s '...'). Tokens are separated by white space; a name is a bare word (which
// runs to the next white space, so {GUID} is a name) or quoted, and inside quotes '' stands
// for one quote. Keywords and root names are not case-sensitive. %NAME% is replaced by the
// value given for NAME, %% by one percent sign.
//
// Marks: NoRemove keeps a key on unregistration (its subkeys are still handled);
// ForceRemove deletes a key with everything below it before writing it, and on
// unregistration. An unmarked key is removed on unregistration once no subkeys are left.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace quorbix {

class RegistryScript {
 public:
  RegistryScript() = default;
  RegistryScript(const RegistryScript&) = delete;
  RegistryScript& operator=(const RegistryScript&) = delete;

  // Makes %name% stand for value in the scripts run afterwards.
  HRESULT AddReplacement(const wchar_t* name, const wchar_t* value);
  // Writes what script (8-bit text in the ANSI code page) describes. A script that does not
  // parse writes nothing and gives HRESULT_FROM_WIN32(ERROR_INVALID_DATA); otherwise the
  // first registry failure, else S_OK.
  HRESULT Register(const char* script);
  // Removes what script describes, honouring the marks; keys that are already gone are
  // passed over. The first failure, else S_OK.
  HRESULT Unregister(const char* script);
  // Makes HKCR (HKEY_CLASSES_ROOT) in the scripts stand for classes, a key the caller keeps
  // open: HKEY_LOCAL_MACHINE\Software\Classes or HKEY_CURRENT_USER\Software\Classes.
  void SetClassesRoot(HKEY classes) { classesRoot_ = classes; }
  // Makes every root of the scripts stand for root instead (tests: a scratch key).
  void SetRootForTesting(HKEY root) { testRoot_ = root; }

  enum class Mark { kNone, kNoRemove, kForceRemove };

  struct NamedValue {
    std::wstring name;
    std::wstring data;
  };

  struct Key {
    std::wstring name;
    Mark mark = Mark::kNone;
    bool hasDefault = false;
    std::wstring defaultValue;
    std::vector<NamedValue> values;
    std::vector<Key> subkeys;
  };

  struct Root {
    HKEY key = nullptr;
    std::vector<Key> keys;
  };

 private:
  HRESULT Parse(const char* script, std::vector<Root>* roots) const;
  HKEY Resolve(HKEY root) const {
    if (testRoot_) return testRoot_;
    return root == HKEY_CLASSES_ROOT && classesRoot_ ? classesRoot_ : root;
  }

  std::vector<NamedValue> replacements_;
  HKEY classesRoot_ = nullptr;
  HKEY testRoot_ = nullptr;
};

}  // namespace quorbix
