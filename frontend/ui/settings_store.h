// The per-user program settings of one section: string values under a key of
// HKEY_CURRENT_USER, read with a default and written by overwriting.
#pragma once

#include <windows.h>

#include <string>

namespace quorbix {

// The section that keeps the search history, in the platform's program-settings area.
constexpr char kSearchHistoryKey[] =
    "Software\\VB and VBA Program Settings\\Quorbix\\SearchHistory";

class SettingsStore {
 public:
  // keyPath: the section's key below HKEY_CURRENT_USER.
  explicit SettingsStore(std::string keyPath) : keyPath_(std::move(keyPath)) {}

  // The string value name, or fallback when the section or value is missing or not a string.
  std::string Read(const std::string& name, const std::string& fallback) const;
  // Creates or overwrites the string value name; false when the store refuses it.
  bool Write(const std::string& name, const std::string& value) const;

 private:
  std::string keyPath_;
};

}  // namespace quorbix
