// The program's version as a user meets it: the version resource of the built quorbix.exe
// and the about box's version line tell the same version, the one the build was given.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/help/about_box.h"
#include "frontend/ui/control_text.h"
#include "frontend/ui/window.h"

namespace quorbix {
namespace {

struct ResourceVersion {
  DWORD fixed[4] = {};  // file version from the fixed part, most significant first
  DWORD product[4] = {};
  std::string fileText;
  std::string productText;
};

// The host's path of the built program as this Windows process sees it (drive Z: is "/").
std::string ProgramPath() {
  std::string path = std::string("Z:") + QUORBIX_EXE_HOST_PATH;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string StringValue(const std::vector<char>& info, const char* name) {
  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* translation = nullptr;
  UINT size = 0;
  if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&translation), &size) ||
      size < sizeof(Translation)) {
    return "";
  }
  char query[64];
  snprintf(query, sizeof(query), "\\StringFileInfo\\%04x%04x\\%s", translation->language,
           translation->codePage, name);
  char* text = nullptr;
  if (!VerQueryValueA(info.data(), query, reinterpret_cast<void**>(&text), &size)) return "";
  return std::string(text);
}

bool ReadResourceVersion(const std::string& path, ResourceVersion* version) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  if (size == 0) return false;
  std::vector<char> info(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, info.data())) return false;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  if (!VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
      fixedSize < sizeof(VS_FIXEDFILEINFO)) {
    return false;
  }
  const DWORD file[4] = {HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                         HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)};
  const DWORD product[4] = {HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
                            HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS)};
  std::copy(file, file + 4, version->fixed);
  std::copy(product, product + 4, version->product);
  version->fileText = StringValue(info, "FileVersion");
  version->productText = StringValue(info, "ProductVersion");
  return true;
}

std::string Dotted(const DWORD (&parts)[4], int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += '.';
    text += std::to_string(parts[i]);
  }
  return text;
}

std::string AboutBoxVersionLine() {
  AboutBox box;
  box.Open(nullptr);
  if (box.Handle() == nullptr) return "(no about box)";
  return ui::WindowText(GetDlgItem(box.Handle(), AboutBox::kVersionLabel));
}

TEST(ProgramVersionTest, ResourceAndAboutBoxTellTheBuildsVersion) {
  ResourceVersion version;
  ASSERT_TRUE(ReadResourceVersion(ProgramPath(), &version)) << ProgramPath();

  EXPECT_EQ(Dotted(version.fixed, 3), QUORBIX_EXPECTED_VERSION);
  EXPECT_EQ(version.fixed[3], 0u);
  EXPECT_EQ(Dotted(version.product, 4), Dotted(version.fixed, 4));
  EXPECT_EQ(version.fileText, Dotted(version.fixed, 4));
  EXPECT_EQ(version.productText, Dotted(version.fixed, 4));

  // The about box writes the third number with four digits: 1.3.0 is "1.3.0000".
  char expected[64];
  snprintf(expected, sizeof(expected), "Version : %lu.%lu.%04lu", version.fixed[0],
           version.fixed[1], version.fixed[2]);
  EXPECT_EQ(AboutBoxVersionLine(), expected);
}

}  // namespace
}  // namespace quorbix
