#include "frontend/ui/com_text.h"

#include <vector>

namespace quorbix {

Bstr::Bstr(const std::string& text) {
  const int length = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  value_ = SysAllocStringLen(nullptr, static_cast<UINT>(wide));
  if (value_ != nullptr && wide > 0) {
    MultiByteToWideChar(CP_ACP, 0, text.data(), length, value_, wide);
  }
}

Bstr::Bstr(const std::wstring& text)
    : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}

std::wstring Bstr::Wide() const {
  return value_ == nullptr ? std::wstring() : std::wstring(value_, SysStringLen(value_));
}

BSTR* Bstr::out() {
  SysFreeString(value_);
  value_ = nullptr;
  return &value_;
}

std::string Bstr::Narrow(UINT codePage) const {
  const int length = static_cast<int>(SysStringLen(value_));
  if (value_ == nullptr || length == 0) return std::string();
  const int bytes = WideCharToMultiByte(codePage, 0, value_, length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::vector<char> text(static_cast<size_t>(bytes));
  WideCharToMultiByte(codePage, 0, value_, length, text.data(), bytes, nullptr, nullptr);
  return std::string(text.data(), text.size());
}

std::string Bstr::Ansi() const { return Narrow(CP_ACP); }

std::string Bstr::Utf8() const { return Narrow(CP_UTF8); }

std::string ErrorDescription(IUnknown* object, REFIID iid, bool utf8) {
  if (object == nullptr) return std::string();
  ISupportErrorInfo* support = nullptr;
  if (FAILED(object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)))) {
    return std::string();
  }
  const bool supported = support->InterfaceSupportsErrorInfo(iid) == S_OK;
  support->Release();
  IErrorInfo* info = nullptr;
  // Taken even when not supported, so that nothing stale is left for a later call.
  if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return std::string();
  std::string text;
  Bstr description;
  if (supported && SUCCEEDED(info->GetDescription(description.out()))) {
    text = utf8 ? description.Utf8() : description.Ansi();
  }
  info->Release();
  return text;
}

}  // namespace quorbix
