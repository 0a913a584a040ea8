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

namespace {

HRESULT TextToBstr(UINT codePage, const char* text, BSTR* out) {
  if (!out) return S_OK;
  *out = nullptr;
  const int length = text ? static_cast<int>(std::strlen(text)) : 0;
  int units = 0;
  if (length > 0) {
    units = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    if (units <= 0) return E_OUTOFMEMORY;
  }
  BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(units));
  if (!result) return E_OUTOFMEMORY;
  if (units > 0 && MultiByteToWideChar(codePage, 0, text, length, result, units) != units) {
    SysFreeString(result);
    return E_OUTOFMEMORY;
  }
  result[units] = L'\0';
  *out = result;
  return S_OK;
}

}  // namespace

HRESULT AnsiToBstr(const char* text, BSTR* out) { return TextToBstr(CP_ACP, text, out); }

HRESULT Utf8ToBstr(const char* text, BSTR* out) { return TextToBstr(CP_UTF8, text, out); }

HRESULT BstrToOwnPath(BSTR text, OwnPath* path) {
  *path = OwnPath();
  const int units = text ? static_cast<int>(SysStringLen(text)) : 0;
  if (units == 0) return S_OK;
  const int bytes =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return S_OK;
  std::unique_ptr<char[]> copy(new (std::nothrow) char[static_cast<size_t>(bytes) + 1]);
  if (!copy) return E_OUTOFMEMORY;
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, copy.get(), bytes, nullptr,
                          nullptr) != bytes) {
    return S_OK;
  }
  copy[bytes] = '\0';
  // A zero inside the text would cut the path short, to another file.
  if (std::strlen(copy.get()) != static_cast<size_t>(bytes)) return S_OK;
  *path = OwnPath(copy.get());
  return S_OK;
}

HRESULT WideToBstr(const wchar_t* text, UINT count, BSTR* out) {
  if (!out) return S_OK;
  *out = SysAllocStringLen(text, count);
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace quorbix
