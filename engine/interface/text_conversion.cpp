#include "engine/interface/text_conversion.h"

#include <cstring>
#include <new>

namespace quorbix {

HRESULT AnsiCopy::Assign(BSTR text) {
  text_.reset();
  if (!text) return S_OK;
  const int length = static_cast<int>(SysStringLen(text));
  int bytes = 0;
  if (length > 0) {
    bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return E_OUTOFMEMORY;
  }
  std::unique_ptr<char[]> copy(new (std::nothrow) char[static_cast<size_t>(bytes) + 1]);
  if (!copy) return E_OUTOFMEMORY;
  if (bytes > 0 &&
      WideCharToMultiByte(CP_ACP, 0, text, length, copy.get(), bytes, nullptr, nullptr) != bytes) {
    return E_OUTOFMEMORY;
  }
  copy[bytes] = '\0';
  text_ = std::move(copy);
  return S_OK;
}

HRESULT AnsiToBstr(const char* text, BSTR* out) {
  if (!out) return S_OK;
  *out = nullptr;
  const int length = text ? static_cast<int>(std::strlen(text)) : 0;
  int units = 0;
  if (length > 0) {
    units = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    if (units <= 0) return E_OUTOFMEMORY;
  }
  BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(units));
  if (!result) return E_OUTOFMEMORY;
  if (units > 0 && MultiByteToWideChar(CP_ACP, 0, text, length, result, units) != units) {
    SysFreeString(result);
    return E_OUTOFMEMORY;
  }
  result[units] = L'\0';
  *out = result;
  return S_OK;
}

HRESULT WideToBstr(const wchar_t* text, UINT count, BSTR* out) {
  if (!out) return S_OK;
  *out = SysAllocStringLen(text, count);
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace quorbix
