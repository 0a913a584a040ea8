#include "frontend/help/about_box.h"

#include <shellapi.h>

#include "frontend/ui/layout.h"
#include "frontend/ui/program_version.h"

namespace quorbix {

namespace {

constexpr char kClassName[] = "QuorbixAboutBox";
constexpr char kLaidOutCaption[] = "About Quorbix PC Search Varor";
constexpr int kClientWidthTwips = 5730;
constexpr int kClientHeightTwips = 3555;
constexpr char kUnavailable[] = "System Information Is Unavailable At This Time";
constexpr char kToolKey[] = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr char kToolLocationKey[] = "SOFTWARE\\Microsoft\\Shared Tools Location";
constexpr char kToolFile[] = "\\MSINFO32.EXE";
// The lookup only reads. Asking for write access too (0x2003F) would fail under
// HKEY_LOCAL_MACHINE for every user without administrator rights.
constexpr REGSAM kKeyAccess = KEY_READ;
constexpr DWORD kValueBufferSize = 1024;
constexpr ui::FontSpec kTitleFont = {"Arial", 9.75, true};
constexpr ui::FontSpec kTextFont = {ui::kDialogFontFace, 8};
// The program's icon in the box: the system's large icon at 96 DPI.
constexpr int kIconPixels = 32;

constexpr char kDescription[] =
    "Quorbix PC Search light is your personal harddisk search engine.  Visit"
    " "
    "www.quorbix.example"
    " for updates and to find out more about using this searchengine on your fileserver or "
    "intranet.";

}  // namespace

KeyValue GetKeyValue(HKEY root, const char* keyName, const char* valueName, std::string* text) {
  text->clear();
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, keyName, 0, kKeyAccess, &key) != ERROR_SUCCESS) {
    return KeyValue::kMissing;
  }
  char buffer[kValueBufferSize];
  DWORD size = kValueBufferSize;
  DWORD type = REG_NONE;
  LONG queried =
      RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (queried != ERROR_SUCCESS) return KeyValue::kMissing;
  if (type != REG_SZ) return KeyValue::kNotString;
  size_t length = size < kValueBufferSize ? size : kValueBufferSize;
  if (length > 0 && buffer[length - 1] == '\0') --length;
  text->assign(buffer, length);
  return KeyValue::kString;
}

namespace {

bool FileExists(const std::string& path) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// The program's icon at size pixels square, owned by the caller (DestroyIcon).
HICON ApplicationIcon(int size) {
  HICON icon = static_cast<HICON>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, 0));
  if (icon == nullptr) {
    icon = static_cast<HICON>(LoadImageA(nullptr, MAKEINTRESOURCEA(32512) /* IDI_APPLICATION */,
                                         IMAGE_ICON, size, size, LR_SHARED));
    icon = icon != nullptr ? CopyIcon(icon) : nullptr;
  }
  return icon;
}

// A line from twips fromX to toX at twips y, widthPixels wide at 96 DPI.
void DrawLine(HDC dc, int dpi, COLORREF color, int widthPixels, int fromX, int toX, int y) {
  HPEN pen = CreatePen(PS_SOLID, ui::ScaleToDpi(widthPixels, dpi), color);
  HGDIOBJ previous = SelectObject(dc, pen);
  MoveToEx(dc, ui::TwipsAtDpi(fromX, dpi), ui::TwipsAtDpi(y, dpi), nullptr);
  LineTo(dc, ui::TwipsAtDpi(toX, dpi), ui::TwipsAtDpi(y, dpi));
  SelectObject(dc, previous);
  DeleteObject(pen);
}

}  // namespace

AboutBox::~AboutBox() {
  if (Handle() != nullptr) DestroyWindow(Handle());
  OnDestroyed();
}

void AboutBox::Open(HWND centreOver) {
  if (Handle() == nullptr && !Load(centreOver)) return;
  Show();
  SetFocus(lastFocus_ != nullptr ? lastFocus_ : Control(kOkButton));
}

bool AboutBox::StartProgram(const std::string& path) {
  if (path.empty()) return false;
  HINSTANCE started =
      ShellExecuteA(Handle(), "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(started) > 32;
}

int AboutBox::ShowMessage(const char* text, const char* title, UINT flags) {
  return ui::ShowMessage(Handle(), text, title, flags);
}

bool AboutBox::Load(HWND centreOver) {
  if (!CreateTopLevel(kClassName, kLaidOutCaption, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                      kClientWidthTwips, kClientHeightTwips, nullptr)) {
    return false;
  }
  SetWindowTextA(Handle(), (std::string("About ") + ui::kAppTitle).c_str());
  HFONT titleFont = Font(kTitleFont);
  HFONT defaultFont = Font(kTextFont);

  struct ControlLayout {
    int id;
    const char* className;
    const char* text;
    DWORD style;
    ui::TwipsRect place;
    HFONT font;
  };
  const ControlLayout controls[] = {
      {kOkButton,
       "BUTTON",
       "OK",
       BS_DEFPUSHBUTTON | WS_TABSTOP,
       {4245, 2625, 1260, 345},
       defaultFont},
      {kSysInfoButton,
       "BUTTON",
       "&System Info...",
       BS_PUSHBUTTON | WS_TABSTOP,
       {4260, 3075, 1245, 345},
       defaultFont},
      // Drawn at the picture's size, which follows the DPI, whatever sizes the icon file has.
      {kIcon, "STATIC", nullptr, SS_ICON | SS_REALSIZECONTROL, {240, 240, 510, 510}, nullptr},
      {kTitleLabel,
       "STATIC",
       "Quorbix PC Search Varor",
       SS_LEFT | SS_NOPREFIX,
       {1050, 240, 3885, 480},
       titleFont},
      {kVersionLabel,
       "STATIC",
       QUORBIX_ABOUT_VERSION_TEXT,
       SS_LEFT | SS_NOPREFIX,
       {1050, 780, 3885, 225},
       defaultFont},
      {kDescriptionLabel,
       "STATIC",
       kDescription,
       SS_LEFT | SS_NOPREFIX,
       {1050, 1125, 3885, 1170},
       defaultFont},
      {kDisclaimerLabel,
       "STATIC",
       "Warning: CLOSE ALL APPLICATIONS BEFORE YOU START INDEXING YOUR COMPUTER.",
       SS_LEFT | SS_NOPREFIX,
       {255, 2625, 3870, 585},
       defaultFont},
  };
  for (const ControlLayout& control_info : controls) {
    HWND control =
        ui::CreateControl(Handle(), control_info.className, control_info.text,
                          WS_VISIBLE | control_info.style, control_info.place, control_info.id);
    if (control == nullptr) return false;
    if (control_info.font != nullptr) {
      SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(control_info.font), FALSE);
    }
  }
  ShowIcon();

  // The layout gives the client area; the frame comes on top of it.
  const SIZE frame = FrameSize();
  const int width = Pixels(kClientWidthTwips) + frame.cx;
  const int height = Pixels(kClientHeightTwips) + frame.cy;
  RECT area;
  if (centreOver != nullptr) {
    GetWindowRect(centreOver, &area);
  } else {
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  }
  int x = area.left + ((area.right - area.left) - width) / 2;
  int y = area.top + ((area.bottom - area.top) - height) / 2;
  SetWindowPos(Handle(), nullptr, x > 0 ? x : 0, y > 0 ? y : 0, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void AboutBox::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(Handle(), &paint);
  // An etched rule: a gray line with a white one just below it, in the system's shadow and
  // highlight colours (those two in the standard scheme) so that a high-contrast theme keeps
  // it in its own colours.
  DrawLine(dc, Dpi(), GetSysColor(COLOR_BTNSHADOW), 1, 90, 5654, 2445);
  DrawLine(dc, Dpi(), GetSysColor(COLOR_BTNHIGHLIGHT), 2, 105, 5654, 2460);
  EndPaint(Handle(), &paint);
}

void AboutBox::ShowIcon() {
  HICON icon = ApplicationIcon(ScaledPixels(kIconPixels));
  HWND picture = Control(kIcon);
  SendMessageA(picture, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  // The picture is the icon's size at the box's DPI; it stays where the layout put it.
  const int size = ScaledPixels(kIconPixels);
  SetWindowPos(picture, nullptr, 0, 0, size, size, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (icon_ != nullptr) DestroyIcon(icon_);
  icon_ = icon;
}

void AboutBox::OnDpiChanged(int, int) { ShowIcon(); }

void AboutBox::StartSysInfo() {
  std::string toolPath;
  bool started = false;
  const KeyValue path = GetKeyValue(SysInfoRoot(), kToolKey, "PATH", &toolPath);
  if (path == KeyValue::kString) {
    started = StartProgram(toolPath);
  } else if (path == KeyValue::kMissing) {
    std::string folder;
    if (GetKeyValue(SysInfoRoot(), kToolLocationKey, "MSINFO", &folder) == KeyValue::kString) {
      toolPath = folder + kToolFile;
      started = FileExists(toolPath) && StartProgram(toolPath);
    }
  }
  if (!started) ShowMessage(kUnavailable, ui::kAppTitle, MB_OK);
}

void AboutBox::OnCommand(int id) {
  switch (id) {
    case kOkButton:
    case IDCANCEL:
      DestroyWindow(Handle());
      break;
    case kSysInfoButton:
      StartSysInfo();
      break;
  }
}

LRESULT AboutBox::ColorLabel(HDC dc, HWND label) {
  // The warning is red unless a high-contrast theme allows only the system's colour pairs.
  const bool warning = GetDlgCtrlID(label) == kDisclaimerLabel && !HighContrast();
  SetTextColor(dc, warning ? RGB(255, 0, 0) : GetSysColor(COLOR_BTNTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT AboutBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_CTLCOLORSTATIC:
      return ColorLabel(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
      return 0;
    case DM_GETDEFID:  // Enter, through the dialog manager of the message loop
      return MAKELRESULT(kOkButton, DC_HASDEFID);
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && GetParent(focus) == Handle()) lastFocus_ = focus;
      } else {
        SetFocus(lastFocus_ != nullptr ? lastFocus_ : Control(kOkButton));
      }
      return 0;
  }
  return ui::Window::HandleMessage(message, wParam, lParam);
}

void AboutBox::OnDestroyed() {
  lastFocus_ = nullptr;
  if (icon_ != nullptr) DestroyIcon(icon_);
  icon_ = nullptr;
}

}  // namespace quorbix
