// The about box, created in this process: its texts, the registry lookup, the start of the
// system information tool and the keys that close it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/help/about_box.h"
#include "frontend/ui/control_text.h"
#include "frontend/ui/layout.h"
#include "frontend/ui/message_box.h"
#include "frontend/ui/program_version.h"
#include "frontend/ui/window.h"
#include "tests/frontend/dpi_change.h"
#include "tests/frontend/pump.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

constexpr char kUnavailable[] = "System Information Is Unavailable At This Time";
constexpr char kToolKey[] = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr char kLocationKey[] = "SOFTWARE\\Microsoft\\Shared Tools Location";

// The version line as the about box shows it, from the build's version numbers: the third
// number in four digits.
std::string ExpectedVersionText() {
  char text[64];
  std::snprintf(text, sizeof(text), "Version : %d.%d.%04d", QUORBIX_VERSION_MAJOR,
                QUORBIX_VERSION_MINOR, QUORBIX_VERSION_PATCH);
  return text;
}

using testing::Pump;
using testing::PumpUntil;

// A scratch key under HKEY_CURRENT_USER that stands in for HKEY_LOCAL_MACHINE; removed with
// its subkeys at the end.
class ScratchKey {
 public:
  ScratchKey() : name_("Software\\QuorbixAboutTest" + std::to_string(GetCurrentProcessId())) {
    RegDeleteTreeA(HKEY_CURRENT_USER, name_.c_str());
    RegCreateKeyExA(HKEY_CURRENT_USER, name_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                    nullptr);
  }
  ~ScratchKey() {
    if (key_ != nullptr) RegCloseKey(key_);
    RegDeleteTreeA(HKEY_CURRENT_USER, name_.c_str());
  }
  HKEY Root() const { return key_; }

  // Writes a value of subKey (created when missing) with exactly the bytes given.
  void Set(const char* subKey, const char* valueName, DWORD type, const void* data, DWORD size) {
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyExA(key_, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(sub, valueName, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(sub);
  }
  void SetString(const char* subKey, const char* valueName, const std::string& text) {
    Set(subKey, valueName, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
  }

 private:
  std::string name_;
  HKEY key_ = nullptr;
};

// An about box whose registry root, program start and message box are recorded.
class RecordingAboutBox : public AboutBox {
 public:
  struct Message {
    std::string text;
    std::string title;
    UINT flags;
  };

  HKEY root = nullptr;
  bool startSucceeds = true;
  std::vector<std::string> started;
  std::vector<Message> messages;

 protected:
  HKEY SysInfoRoot() const override { return root; }
  bool StartProgram(const std::string& path) override {
    started.push_back(path);
    return startSucceeds;
  }
  int ShowMessage(const char* text, const char* title, UINT flags) override {
    messages.push_back({text, title != nullptr ? title : "(null)", flags});
    return IDOK;
  }
};

HWND Control(const AboutBox& box, int id) { return GetDlgItem(box.Handle(), id); }

TEST(GetKeyValueTest, ReadsOnlyStringValues) {
  ScratchKey scratch;
  ASSERT_NE(scratch.Root(), nullptr);
  const char path[] = "C:\\Program Files\\Tools";
  scratch.Set("Values", "WithZero", REG_SZ, path, sizeof(path));
  scratch.Set("Values", "WithoutZero", REG_SZ, path, sizeof(path) - 1);
  scratch.Set("Values", "Empty", REG_SZ, "", 1);
  DWORD number = 42;
  scratch.Set("Values", "Number", REG_DWORD, &number, sizeof(number));
  scratch.Set("Values", "Expandable", REG_EXPAND_SZ, path, sizeof(path));

  struct Case {
    const char* key;
    const char* value;
    KeyValue found;
    std::string text;
  };
  const Case cases[] = {
      {"Missing", "WithZero", KeyValue::kMissing, ""},
      {"Values", "Missing", KeyValue::kMissing, ""},
      {"Values", "Number", KeyValue::kNotString, ""},
      {"Values", "Expandable", KeyValue::kNotString, ""},
      {"Values", "WithZero", KeyValue::kString, path},
      {"Values", "WithoutZero", KeyValue::kString, path},
      {"Values", "Empty", KeyValue::kString, ""},
  };
  for (const Case& c : cases) {
    std::string text = "left over";
    EXPECT_TRUE(GetKeyValue(scratch.Root(), c.key, c.value, &text) == c.found) << c.value;
    EXPECT_EQ(text, c.text) << c.key << " " << c.value;
  }
}

TEST(AboutBoxTest, ShowsItsCaptionTextsAndLayout) {
  AboutBox box;
  box.Open(nullptr);
  Pump();
  ASSERT_NE(box.Handle(), nullptr);
  EXPECT_TRUE(box.IsShown());
  EXPECT_EQ(ui::WindowText(box.Handle()), "About Quorbix PC Search");
  RECT client;
  GetClientRect(box.Handle(), &client);
  EXPECT_EQ(client.right, ui::TwipsToPixels(box.Handle(), 5730));
  EXPECT_EQ(client.bottom, ui::TwipsToPixels(box.Handle(), 3555));

  EXPECT_EQ(ui::WindowText(Control(box, AboutBox::kTitleLabel)), "Quorbix PC Search Varor");
  EXPECT_EQ(ui::WindowText(Control(box, AboutBox::kVersionLabel)), ExpectedVersionText());
  const std::string description = ui::WindowText(Control(box, AboutBox::kDescriptionLabel));
  const std::string before =
      "Quorbix PC Search light is your personal harddisk search engine.  Visit ";
  const std::string after =
      " for updates and to find out more about using this searchengine on your fileserver or "
      "intranet.";
  ASSERT_GT(description.size(), before.size() + after.size());
  EXPECT_EQ(description.substr(0, before.size()), before);
  EXPECT_EQ(description.substr(description.size() - after.size()), after);
  const std::string address =
      description.substr(before.size(), description.size() - before.size() - after.size());
  EXPECT_EQ(address.find(' '), std::string::npos) << address;
  EXPECT_EQ(ui::WindowText(Control(box, AboutBox::kDisclaimerLabel)),
            "Warning: CLOSE ALL APPLICATIONS BEFORE YOU START INDEXING YOUR COMPUTER.");
  EXPECT_EQ(ui::WindowText(Control(box, AboutBox::kOkButton)), "OK");
  EXPECT_EQ(ui::WindowText(Control(box, AboutBox::kSysInfoButton)), "&System Info...");
  EXPECT_EQ(GetWindowLongA(Control(box, AboutBox::kOkButton), GWL_STYLE) & BS_TYPEMASK,
            BS_DEFPUSHBUTTON);
  EXPECT_NE(SendMessageA(Control(box, AboutBox::kIcon), STM_GETICON, 0, 0), 0);

  LOGFONTA title = {};
  ASSERT_NE(GetObjectA(reinterpret_cast<HFONT>(
                           SendMessageA(Control(box, AboutBox::kTitleLabel), WM_GETFONT, 0, 0)),
                       sizeof(title), &title),
            0);
  EXPECT_STREQ(title.lfFaceName, "Arial");
  EXPECT_GE(title.lfWeight, FW_BOLD);
}

// An about box that believes a high-contrast theme is on.
class HighContrastAboutBox : public AboutBox {
 protected:
  bool HighContrast() const override { return true; }
};

// The warning is red, the other labels in the button text colour on the button face; under a
// high-contrast theme the warning too takes the system's pair.
// The width of picture and whether it shows an icon.
int IconWidth(HWND picture) {
  if (SendMessageA(picture, STM_GETICON, 0, 0) == 0) return 0;
  RECT r;
  GetClientRect(picture, &r);
  return r.right;
}

// Moved to a monitor of another scale, the box takes the suggested rectangle, its buttons,
// texts and icon take the scale, and so do its fonts.
TEST(AboutBoxTest, ADpiChangeLaysTheBoxOutForTheNewScale) {
  AboutBox box;
  box.Open(nullptr);
  Pump();
  ASSERT_NE(box.Handle(), nullptr);
  const int dpi = ui::WindowDpi(box.Handle());
  EXPECT_EQ(IconWidth(Control(box, AboutBox::kIcon)), ui::ScaleToDpi(32, dpi));
  for (const int newDpi : {dpi * 3 / 2, dpi * 2}) {
    SCOPED_TRACE(newDpi);
    const RECT suggested = testing::SendDpiChange(box.Handle(), newDpi);
    RECT now;
    GetWindowRect(box.Handle(), &now);
    EXPECT_TRUE(EqualRect(&now, &suggested));
    const RECT ok = testing::PlaceInParent(Control(box, AboutBox::kOkButton));
    EXPECT_NEAR(ok.left, ui::TwipsAtDpi(4245, newDpi), 1);
    EXPECT_NEAR(ok.bottom - ok.top, ui::TwipsAtDpi(345, newDpi), 2);
    EXPECT_NEAR(-testing::ShownFontHeight(Control(box, AboutBox::kOkButton)), 8.0 * newDpi / 72, 1);
    EXPECT_NEAR(-testing::ShownFontHeight(Control(box, AboutBox::kTitleLabel)),
                9.75 * newDpi / 72, 1);
    EXPECT_EQ(IconWidth(Control(box, AboutBox::kIcon)), ui::ScaleToDpi(32, newDpi));
  }
}

TEST(AboutBoxTest, LabelsTakeTheSystemColourPairs) {
  AboutBox plain;
  HighContrastAboutBox contrast;
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  struct Case {
    AboutBox* box;
    int id;
    COLORREF text;
  };
  const Case cases[] = {
      {&plain, AboutBox::kDisclaimerLabel, RGB(255, 0, 0)},
      {&plain, AboutBox::kDescriptionLabel, text},
      {&plain, AboutBox::kTitleLabel, text},
      {&contrast, AboutBox::kDisclaimerLabel, text},
      {&contrast, AboutBox::kVersionLabel, text},
  };
  plain.Open(nullptr);
  contrast.Open(nullptr);
  Pump();
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Case& c : cases) {
    ASSERT_NE(c.box->Handle(), nullptr);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(1, 2, 3));
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageA(c.box->Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(Control(*c.box, c.id))));
    EXPECT_EQ(GetTextColor(dc), c.text) << c.id;
    EXPECT_EQ(GetBkColor(dc), face) << c.id;
    EXPECT_EQ(brush, GetSysColorBrush(COLOR_BTNFACE)) << c.id;
  }
  DeleteDC(dc);
}

TEST(AboutBoxTest, OkUnloadsTheBoxAndTheNextOpeningCreatesItAnew) {
  AboutBox box;
  box.Open(nullptr);
  Pump();
  HWND first = box.Handle();
  ASSERT_NE(first, nullptr);
  SendMessageA(Control(box, AboutBox::kOkButton), BM_CLICK, 0, 0);
  Pump();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(box.Handle(), nullptr);
  box.Open(nullptr);
  Pump();
  ASSERT_NE(box.Handle(), nullptr);
  EXPECT_TRUE(box.IsShown());
  EXPECT_EQ(ui::WindowText(box.Handle()), "About Quorbix PC Search");
}

TEST(AboutBoxTest, EnterAndEscapeCloseTheBox) {
  // The keys reach the box through the dialog manager of the message loop, whichever of
  // its buttons has the focus.
  struct Case {
    WPARAM key;
    int focus;
  };
  const Case cases[] = {
      {VK_RETURN, AboutBox::kOkButton},
      {VK_ESCAPE, AboutBox::kOkButton},
      {VK_ESCAPE, AboutBox::kSysInfoButton},
  };
  for (const Case& c : cases) {
    AboutBox box;
    box.Open(nullptr);
    Pump();
    HWND window = box.Handle();
    ASSERT_NE(window, nullptr);
    HWND focus = Control(box, c.focus);
    PostMessageA(focus, WM_KEYDOWN, c.key, 1);
    PostMessageA(focus, WM_KEYUP, c.key, 0xC0000001);
    PumpUntil([&] { return !IsWindow(window); });
    EXPECT_FALSE(IsWindow(window)) << c.key << " " << c.focus;
  }
}

class SysInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(scratch_.Root(), nullptr);
    box_.root = scratch_.Root();
  }

  // Presses "System Info..." in an open box.
  void PressSysInfo() {
    box_.Open(nullptr);
    Pump();
    ASSERT_NE(box_.Handle(), nullptr);
    SendMessageA(Control(box_, AboutBox::kSysInfoButton), BM_CLICK, 0, 0);
    Pump();
  }

  void ExpectUnavailableMessage() {
    ASSERT_EQ(box_.messages.size(), 1u);
    EXPECT_EQ(box_.messages[0].text, kUnavailable);
    EXPECT_EQ(box_.messages[0].title, "Quorbix PC Search");
    EXPECT_EQ(box_.messages[0].flags, static_cast<UINT>(MB_OK));
    EXPECT_TRUE(box_.IsShown());
  }

  ScratchKey scratch_;
  testing::ScopedTempDir folder_;
  RecordingAboutBox box_;
};

TEST_F(SysInfoTest, ToolPathStartsTheToolWithoutTheLocationLookup) {
  scratch_.SetString(kToolKey, "PATH", "C:\\Tools\\msinfo32.exe");
  ASSERT_TRUE(testing::WriteFileBytes(folder_.File("MSINFO32.EXE"), "MZ"));
  scratch_.SetString(kLocationKey, "MSINFO", folder_.Path());
  PressSysInfo();
  EXPECT_EQ(box_.started, std::vector<std::string>{"C:\\Tools\\msinfo32.exe"});
  EXPECT_TRUE(box_.messages.empty());
}

TEST_F(SysInfoTest, LocationWithTheToolStartsIt) {
  ASSERT_TRUE(testing::WriteFileBytes(folder_.File("MSINFO32.EXE"), "MZ"));
  scratch_.SetString(kLocationKey, "MSINFO", folder_.Path());
  PressSysInfo();
  EXPECT_EQ(box_.started, std::vector<std::string>{folder_.Path() + "\\MSINFO32.EXE"});
  EXPECT_TRUE(box_.messages.empty());
}

TEST_F(SysInfoTest, LocationWithoutTheToolShowsTheMessage) {
  scratch_.SetString(kLocationKey, "MSINFO", folder_.Path());
  PressSysInfo();
  EXPECT_TRUE(box_.started.empty());
  ExpectUnavailableMessage();
}

TEST_F(SysInfoTest, NeitherValueShowsTheMessage) {
  PressSysInfo();
  EXPECT_TRUE(box_.started.empty());
  ExpectUnavailableMessage();
}

TEST_F(SysInfoTest, FailedStartShowsTheMessage) {
  scratch_.SetString(kToolKey, "PATH", "C:\\Tools\\msinfo32.exe");
  box_.startSucceeds = false;
  PressSysInfo();
  EXPECT_EQ(box_.started.size(), 1u);
  ExpectUnavailableMessage();
}

TEST_F(SysInfoTest, ToolPathOfAnotherTypeShowsTheMessage) {
  DWORD number = 1;
  scratch_.Set(kToolKey, "PATH", REG_DWORD, &number, sizeof(number));
  ASSERT_TRUE(testing::WriteFileBytes(folder_.File("MSINFO32.EXE"), "MZ"));
  scratch_.SetString(kLocationKey, "MSINFO", folder_.Path());
  PressSysInfo();
  EXPECT_TRUE(box_.started.empty());
  ExpectUnavailableMessage();
}

TEST_F(SysInfoTest, AltSPressesSystemInfo) {
  box_.Open(nullptr);
  Pump();
  ASSERT_NE(box_.Handle(), nullptr);
  HWND ok = Control(box_, AboutBox::kOkButton);
  PostMessageA(ok, WM_SYSKEYDOWN, 'S', 0x20000001);
  PostMessageA(ok, WM_SYSKEYUP, 'S', 0xE0000001);
  PumpUntil([&] { return !box_.messages.empty(); });
  ExpectUnavailableMessage();
}

}  // namespace
}  // namespace quorbix
