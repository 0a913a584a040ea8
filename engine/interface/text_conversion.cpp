#include "engine/interface/text_conversion.h"

#include <cstring>
#include <new>

#include "engine/platform/ansi_code_page.h"

namespace quorbix {

HRESULT AnsiCopy::Assign(BSTR text) {
  text_.reset();
  if (!text) return S_OK;
  // The conversion that documents' Unicode text goes through too, so that a word typed
  // by a user is spelled as the same word read from a document.
  const size_t length = SysStringLen(text);
  const size_t room = kMaxAnsiBytesPerUnit * length;
  std::unique_ptr<char[]> copy(new (std::nothrow) char[room + 1]);
  if (!copy) return E_OUTOFMEMORY;
  const size_t bytes =
      UnicodeToAnsi(reinterpret_cast<const uint16_t*>(text), length, copy.get(), room);
  if (bytes == 0 && length > 0) return E_OUTOFMEMORY;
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
