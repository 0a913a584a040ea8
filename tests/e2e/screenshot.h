// Pictures of the screen for the test's artefacts.
#pragma once

#include <windows.h>

#include <string>

namespace quorbix {
namespace e2e {

// Copies area (screen pixels) of the screen as the user sees it into a 24-bit BMP file at
// path; false on failure. Windows that cover the area show in the picture.
bool SaveScreenArea(const RECT& area, const std::wstring& path);

}  // namespace e2e
}  // namespace quorbix
