#include "frontend/main/com_text.h"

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

BSTR* Bstr::out() {
  SysFreeString(value_);
  value_ = nullptr;
  return &value_;
}

std::string Bstr::Ansi() const {
  const int length = static_cast<int>(SysStringLen(value_));
  if (value_ == nullptr || length == 0) return std::string();
  const int bytes = WideCharToMultiByte(CP_ACP, 0, value_, length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::vector<char> text(static_cast<size_t>(bytes));
  WideCharToMultiByte(CP_ACP, 0, value_, length, text.data(), bytes, nullptr, nullptr);
  return std::string(text.data(), text.size());
}

}  // namespace quorbix
