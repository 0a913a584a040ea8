// The environment variables of this process, as Windows keeps them.
#pragma once

#include <string>

namespace quorbix {
namespace ui {

// The value of an environment variable of this process ("" when it is not set).
std::string EnvironmentValue(const char* name);
// The same with every character of it, for a folder that the code page cannot spell.
std::wstring WideEnvironmentValue(const wchar_t* name);

}  // namespace ui
}  // namespace quorbix
