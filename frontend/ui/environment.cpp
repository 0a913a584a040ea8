#include "frontend/ui/environment.h"

#include <windows.h>

namespace quorbix {
namespace ui {

std::string EnvironmentValue(const char* name) {
  char small[MAX_PATH];
  DWORD length = GetEnvironmentVariableA(name, small, sizeof(small));
  if (length == 0) return std::string();
  if (length < sizeof(small)) return std::string(small, length);
  std::string value(length, '\0');
  length = GetEnvironmentVariableA(name, &value[0], length);
  value.resize(length < value.size() ? length : 0);
  return value;
}

std::wstring WideEnvironmentValue(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size <= 1) return std::wstring();
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, &value[0], size);
  value.resize(length < size ? length : 0);
  return value;
}

}  // namespace ui
}  // namespace quorbix
