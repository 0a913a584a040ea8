// The environment variables of this process, as Windows keeps them.
#pragma once

#include <string>

namespace quorbix {
namespace ui {

// The value of an environment variable of this process ("" when it is not set).
std::string EnvironmentValue(const char* name);

}  // namespace ui
}  // namespace quorbix
