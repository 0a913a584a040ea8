#include "frontend/main/main_window.h"

#include <commctrl.h>
#include <richedit.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/engine_client/failure_text.h"
#include "frontend/main/document_link.h"
#include "frontend/main/search_query.h"
#include "frontend/ui/clipboard.h"
#include "frontend/ui/com_text.h"
#include "frontend/ui/control_text.h"
#include "frontend/ui/environment.h"
#include "frontend/ui/layout.h"
#include "frontend/ui/message_box.h"
#include "frontend/ui/painting.h"

namespace quorbix {

namespace {

constexpr char kWindowClass[] = "QuorbixMainWindow";
constexpr char kCaption[] = "Quorbix PC Search Center";
constexpr int kNarrowWidth = 4400;
constexpr int kWideWidth = 12100;
constexpr int kWindowHeight = 8500;
// The results frame in the smallest layout; a larger window grows it.
constexpr ui::TwipsRect kResultFramePlace = {4320, 0, 7575, 7695};
// The result view at its full height: the slider shows only with more than one page.
constexpr ui::TwipsRect kResultViewPlace = {120, 360, 7335, 7255};
// The longest text the engine's GetLinkText returns whole: its buffer is 260 bytes.
constexpr LONG kEngineLinkLength = 259;

constexpr char kOpenTitle[] = "Open document";
// The tabs' access keys: Alt+W and Alt+O (Alt+H is the menu's Help).
constexpr WPARAM kSearchTabKey = 'w';
constexpr WPARAM kHistoryTabKey = 'o';

// The fonts of the window's texts.
constexpr ui::FontSpec kTextFont = {ui::kDialogFontFace, 8};
constexpr ui::FontSpec kSliderFont = {"Arial", 8};
constexpr ui::FontSpec kBannerFont = {"Arial", 16, true};

constexpr char kSliderHelp[] = "Select page in the resultset by dragging the slider below.";

constexpr DWORD kVisible = WS_VISIBLE | WS_CLIPSIBLINGS;
constexpr DWORD kListStyle = WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
// The window itself as a control's parent.
constexpr int kTopLevel = 0;

enum class Kind {
  kControl,  // a control of a system class
  kFrame,    // a container with an etched border and a caption
  kPage,     // a borderless container, one for each tab
};

// One control of the main window: what it is, where it lies and in which parent.
struct ControlRow {
  MainControl id;
  int parent;  // a MainControl, or kTopLevel
  Kind kind;
  const char* className;  // for Kind::kControl
  const char* text;
  DWORD style;  // for Kind::kControl; containers are visible and clip their children
  ui::TwipsRect place;
  DWORD exStyle = 0;
};

// Every control of the window, each after its parent and in the order of the tab stops. The two
// pages lie over the tab strip's client area, where LayOutPages places them.
constexpr ControlRow kControls[] = {
    {kBanner, kTopLevel, Kind::kControl, "STATIC", "", kVisible | SS_OWNERDRAW, {0, 0, 4275, 780}},
    {kPageTabs, kTopLevel, Kind::kControl, WC_TABCONTROLA, "", kVisible | WS_TABSTOP,
     {120, 840, 4035, 6850}},
    {kSearchPage, kTopLevel, Kind::kPage, nullptr, "", 0, {0, 0, 100, 100}},
    {kHistoryPage, kTopLevel, Kind::kPage, nullptr, "", 0, {0, 0, 100, 100}},
    {kSearchFrame, kSearchPage, Kind::kFrame, nullptr, "  Search  ", 0, {120, 120, 3735, 1095}},
    // Alt+E puts the focus into the query box that follows its label, Alt+S searches.
    {kQueryLabel, kSearchFrame, Kind::kControl, "STATIC", "&Enter searchword ", kVisible,
     {120, 330, 2655, 255}},
    {kQueryBox, kSearchFrame, Kind::kControl, "EDIT", "", kVisible | WS_TABSTOP | ES_AUTOHSCROLL,
     {120, 600, 2655, 315}, WS_EX_CLIENTEDGE},
    {kSearchButton, kSearchFrame, Kind::kControl, "BUTTON", "&Search",
     kVisible | WS_TABSTOP | BS_DEFPUSHBUTTON, {2880, 600, 735, 315}},
    // Hidden until a search misses a word.
    {kSuggestionFrame, kSearchPage, Kind::kFrame, nullptr, "  Word suggestions ", 0,
     {120, 1320, 3735, 4695}},
    {kMissingWordLabel, kSuggestionFrame, Kind::kControl, "STATIC", "", kVisible,
     {120, 360, 3495, 255}},
    {kTryWordLabel, kSuggestionFrame, Kind::kControl, "STATIC", "", kVisible,
     {120, 720, 3495, 495}},
    {kProposalList, kSuggestionFrame, Kind::kControl, "LISTBOX", "", kListStyle,
     {120, 1320, 3495, 2895}, WS_EX_CLIENTEDGE},
    {kMoreWordsLabel, kSuggestionFrame, Kind::kControl, "STATIC", "", SS_NOPREFIX,
     {120, 4275, 3495, 255}},
    {kHistoryFrame, kHistoryPage, Kind::kFrame, nullptr, "  Your last searches ", 0,
     {120, 120, 3735, 6255}},
    {kHistoryHint, kHistoryFrame, Kind::kControl, "STATIC",
     "DoubleClick on the searchterm you would like to research. ", kVisible,
     {120, 360, 3495, 495}},
    {kHistoryList, kHistoryFrame, Kind::kControl, "LISTBOX", "", kVisible | kListStyle,
     {120, 960, 3495, 4935}, WS_EX_CLIENTEDGE},
    {kResultFrame, kTopLevel, Kind::kFrame, nullptr, " Searchresults ", 0, kResultFramePlace},
    {kResultView, kResultFrame, Kind::kControl, RICHEDIT_CLASSA, "",
     kVisible | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | ES_SAVESEL,
     kResultViewPlace, WS_EX_CLIENTEDGE},
    // The hint ends where the slider begins: reaching into the slider's top row, it would paint
    // over the top edge of the slider's focus rectangle. Both show only with more than one page.
    {kSliderHint, kResultFrame, Kind::kControl, "STATIC", kSliderHelp, WS_CLIPSIBLINGS,
     {1560, 6960, 4935, 240}},
    {kResultSlider, kResultFrame, Kind::kControl, TRACKBAR_CLASSA, "",
     WS_CLIPSIBLINGS | WS_TABSTOP | TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS, {120, 7200, 7335, 375}},
};

// The directory of the result file, from "temp", "tmp" or "windows", else "c:\"; read
// whole, since a profile's folder may hold characters that the code page lacks.
std::wstring FindTempDir() {
  std::wstring dir = ui::WideEnvironmentValue(L"temp");
  if (dir.empty()) dir = ui::WideEnvironmentValue(L"tmp");
  if (dir.empty()) dir = ui::WideEnvironmentValue(L"windows");
  if (dir.empty()) dir = L"c:\\";
  if (dir.back() != L'\\') dir += L'\\';
  return dir;
}

// Creates the control of row in parent, in font; false on failure.
bool CreateFromRow(const ControlRow& row, HWND parent, HFONT font) {
  HWND control = nullptr;
  switch (row.kind) {
    case Kind::kPage:
      // A page takes no font: it shows no text of its own.
      return ui::CreateContainer(parent, row.text, false, row.place, row.id) != nullptr;
    case Kind::kFrame:
      control = ui::CreateContainer(parent, row.text, true, row.place, row.id);
      break;
    case Kind::kControl:
      control = ui::CreateControl(parent, row.className, row.text, row.style, row.place,
                                  row.id, row.exStyle);
      break;
  }
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control != nullptr;
}

DWORD CALLBACK ReadResultFile(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* got) {
  DWORD read = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(cookie), buffer, static_cast<DWORD>(wanted), &read,
                nullptr)) {
    *got = 0;
    return 1;
  }
  *got = static_cast<LONG>(read);
  return 0;
}

}  // namespace

MainWindow::Platform MainWindow::SystemPlatform() {
  Platform platform;
  platform.messageBox = [](HWND owner, const std::string& text, const char* title, UINT flags) {
    return ui::ShowMessage(owner, text.c_str(), title, flags);
  };
  platform.shellOpen = [](HWND owner, const std::string& path) -> DWORD {
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof(info);
    // The shell's own boxes would come on top of the program's one message.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.hwnd = owner;
    info.lpVerb = "open";
    info.lpFile = path.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExA(&info)) return 0;
    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_NO_ASSOCIATION;
  };
  platform.openWith = [](HWND owner, const std::string& path) {
    std::wstring wide(path.size() + 1, L'\0');
    const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0],
                                           static_cast<int>(wide.size()));
    if (length <= 0) return false;
    OPENASINFO info = {};
    info.pcszFile = wide.c_str();
    info.oaifInFlags = OAIF_ALLOW_REGISTRATION | OAIF_EXEC;
    return SUCCEEDED(SHOpenWithDialog(owner, &info));
  };
  platform.showInFolder = [](HWND owner, const std::string& path) {
    const std::string arguments = "/select,\"" + path + "\"";
    return reinterpret_cast<INT_PTR>(ShellExecuteA(owner, "open", "explorer.exe",
                                                   arguments.c_str(), nullptr, SW_SHOWNORMAL)) > 32;
  };
  platform.chooseFromMenu = [](HWND owner, HMENU menu, POINT at) {
    return static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                           at.x, at.y, 0, owner, nullptr));
  };
  platform.endProgram = [](int exitCode) { PostQuitMessage(exitCode); };
  platform.highContrast = [] { return ui::HighContrastOn(); };
  return platform;
}

MainWindow::MainWindow(Platform platform, std::string historyKey)
    : platform_(std::move(platform)), historyKey_(std::move(historyKey)) {}

MainWindow::~MainWindow() {
  // The build's thread goes first: it posts to the windows below.
  build_.Finish();
  links_.Restore();
  wizard_.reset();
  help_.reset();
  about_.reset();
  if (Handle() != nullptr) DestroyWindow(Handle());
  if (engine_ != nullptr) engine_->Release();
  if (!tempDir_.empty()) DeleteFileW(ResultFile().c_str());
}

int MainWindow::Message(const std::string& text, const char* title, UINT flags) {
  return platform_.messageBox(Handle(), text, title, flags);
}

void MainWindow::Fail(HRESULT hr, const char* operation) {
  if (ended_) return;
  ended_ = true;
  Message(std::string(operation) + " failed: " + FailureDescription(hr), nullptr,
          MB_OK | MB_ICONSTOP);
  links_.Restore();
  platform_.endProgram(1);
}

HRESULT MainWindow::CreateEngine() {
  HRESULT hr = CoCreateInstance(CLSID_Engine, nullptr, CLSCTX_INPROC_SERVER, IID_IEngine,
                                reinterpret_cast<void**>(&engine_));
  if (FAILED(hr)) {
    engine_ = nullptr;
    return hr;
  }
  // This engine never builds (the build has one of its own), so it has no events to sink.
  hr = engine_->init(VARIANT_TRUE);
  // Why the index was not read, before another call replaces the error information.
  if (hr == S_FALSE) indexRefusal_ = ErrorDescription(engine_, IID_IEngine);
  return hr;
}

void MainWindow::ReportStartState(HRESULT loaded) {
  CPINFO codePage;
  const UINT acp = GetACP();
  if (acp != CP_UTF8 && GetCPInfo(acp, &codePage) && codePage.MaxCharSize > 1) {
    Message("Windows uses code page " + std::to_string(acp) +
                " for text on this computer, whose characters take one or two bytes. Quorbix "
                "PC Search does not support it: the words of Chinese, Japanese and Korean text "
                "are not found.",
            nullptr, MB_OK | MB_ICONWARNING);
  }
  if (loaded != S_FALSE || indexRefusal_.empty()) return;
  if (Message(indexRefusal_ + " Its words would not be found as they are typed.\r\n\r\nCreate a new "
                    "index now?",
              nullptr, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    StartIndex();
  }
}

bool MainWindow::Load() {
  const HRESULT hr = CreateEngine();
  if (FAILED(hr)) {
    Fail(hr, "Starting the search engine");
    return false;
  }
  if (!CreateTopLevel(kWindowClass, kCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, kNarrowWidth,
                      kWindowHeight, nullptr) ||
      !CreateControls()) {
    Fail(HRESULT_FROM_WIN32(GetLastError()), "Creating the main window");
    return false;
  }
  SetHeightTwips(kWindowHeight);
  SetWidthTwips(kNarrowWidth);
  tempDir_ = FindTempDir();
  LayOutPages();
  CreateParts();
  history_->Load();
  HWND view = Control(kResultView);
  SetWindowTextA(view, "");
  if (!links_.Install(Control(kResultFrame), view,
                      [this](LONG cpMin, LONG cpMax) { OnLinkPressed(cpMin, cpMax); })) {
    Fail(E_FAIL, "Preparing the result links");
    return false;
  }
  links_.SetMenuHandler(
      [this](LONG cpMin, LONG cpMax, POINT at) { OnLinkMenu(cpMin, cpMax, at); });
  UpdateResultTabStops();
  ZoomResultView();  // a window that starts on a monitor of another scale than the system's
  Show();
  SetFocus(Control(kQueryBox));
  ReportStartState(hr);
  return true;
}

bool MainWindow::CreateControls() {
  HFONT font = Font(kTextFont);

  // Access keys as Windows programs give them: Alt+X exits, the others their first letter.
  HMENU menu = CreateMenu();
  AppendMenuA(menu, MF_STRING, kMenuExit, "E&xit");
  AppendMenuA(menu, MF_STRING, kMenuIndex, "&Create index");
  AppendMenuA(menu, MF_STRING, kMenuHelp, "&Help");
  AppendMenuA(menu, MF_STRING, kMenuAbout, "&About");
  SetMenu(Handle(), menu);

  bool complete = true;
  for (const ControlRow& row : kControls) {
    HWND parent = row.parent == kTopLevel ? Handle() : Control(row.parent);
    complete = CreateFromRow(row, parent, font) && complete;
  }
  pages_[0] = Control(kSearchPage);
  pages_[1] = Control(kHistoryPage);

  HWND tabs = Control(kPageTabs);
  TCITEMA tab = {};
  tab.mask = TCIF_TEXT;
  tab.pszText = const_cast<char*>("&Word search");
  SendMessageA(tabs, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&tab));
  tab.pszText = const_cast<char*>("Hist&ory");
  SendMessageA(tabs, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&tab));
  ShowWindow(Control(kSuggestionFrame), SW_HIDE);
  SendMessageA(Control(kSliderHint), WM_SETFONT, reinterpret_cast<WPARAM>(Font(kSliderFont)), FALSE);
  HWND slider = Control(kResultSlider);
  SendMessageA(slider, TBM_SETRANGE, FALSE, MAKELPARAM(1, 1));
  SendMessageA(slider, TBM_SETPOS, TRUE, 1);
  return complete;
}

void MainWindow::LayOutPages() {
  HWND tabs = Control(kPageTabs);
  RECT area;
  GetClientRect(tabs, &area);
  SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  MapWindowPoints(tabs, Handle(), reinterpret_cast<POINT*>(&area), 2);
  for (HWND page : pages_) {
    SetWindowPos(page, HWND_TOP, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_HIDEWINDOW);
  }
  ShowWindow(pages_[0], SW_SHOW);
}

void MainWindow::CreateParts() {
  paging_ = std::make_unique<ResultPaging>(Control(kResultView), Control(kResultSlider),
                                           Control(kSliderHint));
  history_ = std::make_unique<SearchHistory>(Control(kHistoryList), historyKey_);
  suggestions_ = std::make_unique<WordSuggestions>(
      engine_,
      WordSuggestions::Controls{Control(kSuggestionFrame), Control(kMissingWordLabel), Control(kTryWordLabel),
                                Control(kProposalList), Control(kMoreWordsLabel)});
}

bool MainWindow::PreTranslateMessage(const MSG& msg) {
  if (msg.hwnd == nullptr || GetAncestor(msg.hwnd, GA_ROOT) != Handle()) return false;
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
    if (msg.hwnd == Control(kQueryBox)) {
      SearchClicked();
      return true;
    }
    if (msg.hwnd == Control(kProposalList) &&
        SendMessageA(msg.hwnd, LB_GETCURSEL, 0, 0) != LB_ERR) {
      OnProposalDoubleClick();
      return true;
    }
    if (msg.hwnd == Control(kHistoryList) &&
        SendMessageA(msg.hwnd, LB_GETCURSEL, 0, 0) != LB_ERR) {
      OnHistoryDoubleClick();
      return true;
    }
  }
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000)) {
    // Ctrl+Tab and Ctrl+Shift+Tab: the other page (there are two).
    const LRESULT selected = SendMessageA(Control(kPageTabs), TCM_GETCURSEL, 0, 0);
    SelectPage(selected == 1 ? 0 : 1);
    return true;
  }
  if (msg.message == WM_SYSCHAR) {
    // The tabs' access keys, which the dialog manager does not know of.
    const WPARAM key = msg.wParam >= 'A' && msg.wParam <= 'Z' ? msg.wParam + ('a' - 'A') : msg.wParam;
    if (key == kSearchTabKey || key == kHistoryTabKey) {
      SelectPage(key == kSearchTabKey ? 0 : 1);
      return true;
    }
  }
  return false;
}

void MainWindow::SelectPage(int tab) {
  SendMessageA(Control(kPageTabs), TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
  ShowSelectedPage();
  SetFocus(Control(tab == 0 ? kQueryBox : kHistoryList));
}

void MainWindow::LayOutResults() {
  HWND frame = Control(kResultFrame);
  if (frame == nullptr || !paging_) return;  // sized before the controls exist
  RECT client;
  GetClientRect(Handle(), &client);
  const SIZE border = FrameSize();
  // What the client area has beyond the wide window's: the results take all of it.
  SIZE extra = {client.right - (Pixels(kWideWidth) - border.cx),
                client.bottom - (Pixels(kWindowHeight) - border.cy)};
  if (extra.cx < 0) extra.cx = 0;
  if (extra.cy < 0) extra.cy = 0;
  const ui::TwipsRect& base = kResultFramePlace;
  MoveWindow(frame, Pixels(base.left), Pixels(base.top), Pixels(base.width) + extra.cx,
             Pixels(base.height) + extra.cy, TRUE);
  paging_->SetExtra(extra);
}

void MainWindow::UpdateResultTabStops() {
  if (Control(kResultFrame) == nullptr) return;  // sized before the controls exist
  RECT client;
  RECT frame;
  GetClientRect(Handle(), &client);
  GetWindowRect(Control(kResultFrame), &frame);
  MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&frame), 2);
  const bool inView = frame.left < client.right;
  for (MainControl id : {kResultView, kResultSlider}) {
    HWND control = Control(id);
    const LONG_PTR style = GetWindowLongPtrA(control, GWL_STYLE);
    SetWindowLongPtrA(control, GWL_STYLE, inView ? style | WS_TABSTOP : style & ~WS_TABSTOP);
  }
}

bool MainWindow::WidthIs(int twips) const {
  RECT r;
  GetWindowRect(Handle(), &r);
  // A window scaled to another DPI may be a pixel off its layout's size.
  return std::abs((r.right - r.left) - Pixels(twips)) <= 1;
}

void MainWindow::ZoomResultView() {
  // The view draws its page at the system's DPI: it is zoomed to the window's.
  const int systemDpi = ui::SystemDpi();
  const int dpi = Dpi();
  SendMessageA(Control(kResultView), EM_SETZOOM, dpi == systemDpi ? 0 : dpi,
               dpi == systemDpi ? 0 : systemDpi);
}

void MainWindow::OnDpiChanged(int, int) {
  ZoomResultView();
  LayOutResults();
}

void MainWindow::SearchClicked() {
  LONG indexed = 0;
  const HRESULT hr = engine_->get_NoOfIndexedFiles(&indexed);
  if (FAILED(hr)) {
    Fail(hr, "Counting the indexed documents");
    return;
  }
  if (indexed < 1) {
    if (Message("No documents are indexed. Start indexing now ?", nullptr,
                MB_YESNO | MB_ICONQUESTION) == IDYES) {
      StartIndex();
    }
    return;
  }
  RunSearch();
}

void MainWindow::RunSearch() {
  HWND queryBox = Control(kQueryBox);
  const std::string query = CleanQuery(ui::WindowText(queryBox));
  // Text of no searchable word (separators only, or characters the code page has not)
  // is no query, as an empty box is none.
  const bool noWord = TrimSpaces(query).empty();
  SetWindowTextA(queryBox, noWord ? "" : query.c_str());
  if (noWord) {
    Message("Please supply at least one search word.", "No Search Criteria",
            MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The engine refuses a query it cannot hold without naming a word; say why instead.
  const std::string refusal = QueryRefusal(query);
  if (!refusal.empty()) {
    Message(refusal, "Search error", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // From here a failing step is passed over and leaves its value at the start value.
  VARIANT_BOOL allFound = VARIANT_FALSE;
  Bstr words(query);
  const HRESULT resolved =
      words.get() == nullptr ? E_OUTOFMEMORY : engine_->InitSearch(words.get(), &allFound);
  if (FAILED(resolved)) allFound = VARIANT_FALSE;
  if (allFound != VARIANT_TRUE) {
    if (FAILED(resolved) && resolved != E_ENGINE_WORD_NOT_FOUND) {
      Message("The search could not be run: " + FailureDescription(resolved), "Search error",
              MB_OK | MB_ICONSTOP);
      return;
    }
    // The last results answered another query: they go, with their slider.
    SetWindowTextA(Control(kResultView), "");
    pageShown_ = false;
    paging_->Prepare(0);
    suggestions_->Show();
    return;
  }
  if (WidthIs(kNarrowWidth)) SetWidthTwips(kWideWidth);
  history_->Add(ui::WindowText(queryBox));
  suggestions_->Hide();
  LONG found = 0;
  if (FAILED(engine_->ExecuteSearch(&found)) || found < INT16_MIN || found > INT16_MAX) found = 0;
  paging_->Prepare(static_cast<int16_t>(found));
  ShowResultPage(0);
}

HRESULT MainWindow::ShowResultPage(int first) {
  Bstr file(ResultFile());
  if (file.get() == nullptr) return E_OUTOFMEMORY;
  // Emptied first: a page that cannot be written must not leave the last one on view.
  SetWindowTextA(Control(kResultView), "");
  pageShown_ = false;
  const HRESULT hr = engine_->CreateRTF(file.get(), first, kResultsPerPage);
  if (FAILED(hr)) return hr;
  const HRESULT loaded = LoadResultFile();
  pageShown_ = SUCCEEDED(loaded);
  return loaded;
}

HRESULT MainWindow::LoadResultFile() {
  HANDLE file = CreateFileW(ResultFile().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
  EDITSTREAM stream = {};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(file);
  stream.pfnCallback = ReadResultFile;
  SendMessageA(Control(kResultView), EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  CloseHandle(file);
  if (platform_.highContrast && platform_.highContrast()) {
    // The page's own grey, green and red give way to the theme's window text, as every other
    // text of the program does; the view's background is the window colour already.
    CHARFORMAT2A format = {};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_COLOR;
    format.dwEffects = CFE_AUTOCOLOR;
    SendMessageA(Control(kResultView), EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
  }
  return stream.dwError == 0 ? S_OK : E_FAIL;
}

void MainWindow::OnSettingChange() {
  // A high-contrast theme switched on or off: the page shown takes the theme's colours or
  // its own again.
  if (pageShown_) LoadResultFile();
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void MainWindow::ShowSelectedPage() {
  const int shown = currentPage_ == 0 ? 1 : currentPage_;
  ShowWindow(pages_[shown - 1], SW_HIDE);
  const LRESULT selected = SendMessageA(Control(kPageTabs), TCM_GETCURSEL, 0, 0);
  const int page = selected == 1 ? 2 : 1;
  ShowWindow(pages_[page - 1], SW_SHOW);
  UpdateWindow(pages_[page - 1]);
  currentPage_ = static_cast<int16_t>(page);
}

void MainWindow::OnSliderScroll(int code) {
  int first = 0;
  if (!paging_->PageChosen(code, &first)) return;
  const HRESULT hr = ShowResultPage(first);
  if (FAILED(hr)) Fail(hr, "Showing the result page");
}

void MainWindow::OnHistoryDoubleClick() {
  std::string entry;
  if (!history_->Selected(&entry)) return;
  SetWindowTextA(Control(kQueryBox), entry.c_str());
  SelectPage(0);
  SearchClicked();
}

void MainWindow::OnProposalDoubleClick() {
  std::string rebuilt;
  const HRESULT hr = suggestions_->QueryWithProposal(ui::WindowText(Control(kQueryBox)), &rebuilt);
  if (FAILED(hr)) {
    Fail(hr, "Reading the missing word");
    return;
  }
  if (hr != S_OK) return;  // no proposal selected
  SetWindowTextA(Control(kQueryBox), rebuilt.c_str());
  RunSearch();
}

HRESULT MainWindow::GetLinkText(HWND view, LONG min, LONG max, std::string* text) {
  if (max - min > kEngineLinkLength) return ResultLinks::ReadText(view, min, max, text);
  Bstr buffer;
  // Window handles keep their meaning in 32 bits, which is what the interface carries.
  const LONG wnd = static_cast<LONG>(reinterpret_cast<LONG_PTR>(view));
  const HRESULT hr = engine_->GetLinkText(wnd, min, max, buffer.out());
  *text = SUCCEEDED(hr) ? buffer.Ansi() : std::string();
  return hr;
}

bool MainWindow::DocumentOfLink(LONG min, LONG max, std::string* path) {
  std::string link;
  const HRESULT hr = GetLinkText(Control(kResultView), min, max, &link);
  if (FAILED(hr)) {
    Fail(hr, "Reading the link");
    return false;
  }
  *path = StoredPathOfLink(link);
  const LinkTarget target = CheckLinkTarget(*path);
  if (target == LinkTarget::kDocument) return true;
  Message(LinkRefusal(target, path->empty() ? link : *path), kOpenTitle,
          MB_OK | MB_ICONINFORMATION);
  return false;
}

void MainWindow::OpenDocument(const std::string& path) {
  const DWORD error = platform_.shellOpen(Handle(), path);
  if (error == 0) return;
  if (error == ERROR_NO_ASSOCIATION || error == static_cast<DWORD>(SE_ERR_NOASSOC)) {
    if (platform_.openWith(Handle(), path)) return;
    Message("No program is set to open " + path + ".", kOpenTitle, MB_OK | MB_ICONINFORMATION);
    return;
  }
  Message(path + " could not be opened: " + FailureDescription(HRESULT_FROM_WIN32(error)),
          kOpenTitle, MB_OK | MB_ICONEXCLAMATION);
}

void MainWindow::OnLinkPressed(LONG cpMin, LONG cpMax) {
  std::string path;
  if (DocumentOfLink(cpMin, cpMax, &path)) OpenDocument(path);
}

void MainWindow::OnLinkMenu(LONG cpMin, LONG cpMax, POINT at) {
  std::string path;
  if (!DocumentOfLink(cpMin, cpMax, &path)) return;
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  AppendMenuA(menu, MF_STRING, kLinkMenuOpen, "&Open");
  AppendMenuA(menu, MF_STRING, kLinkMenuFolder, "Open containing &folder");
  AppendMenuA(menu, MF_STRING, kLinkMenuCopy, "&Copy path");
  SetMenuDefaultItem(menu, kLinkMenuOpen, FALSE);
  const int chosen = platform_.chooseFromMenu(Handle(), menu, at);
  DestroyMenu(menu);
  switch (chosen) {
    case kLinkMenuOpen:
      OpenDocument(path);
      break;
    case kLinkMenuFolder:
      if (!platform_.showInFolder(Handle(), path)) {
        Message("The folder of " + path + " could not be opened.", kOpenTitle,
                MB_OK | MB_ICONEXCLAMATION);
      }
      break;
    case kLinkMenuCopy:
      if (!ui::CopyTextToClipboard(Handle(), path)) {
        Message("The path could not be copied.", kOpenTitle, MB_OK | MB_ICONEXCLAMATION);
      }
      break;
    default:
      break;
  }
}

void MainWindow::StartIndex() {
  if (build_.Running()) return;  // the wizard is open on its summary page
  if (!wizard_) wizard_ = std::make_unique<IndexWizard>(this);
  Hide();
  if (!wizard_->Start()) {
    Show();
    Fail(E_FAIL, "Opening the index wizard");
  }
}

std::string MainWindow::IndexFolder() const { return quorbix::IndexFolder(engine_); }

HRESULT MainWindow::StartBuild(int32_t mask, const std::vector<std::string>& roots,
                               HWND progressWindow) {
  const HRESULT hr = build_.Start(mask, roots, progressWindow, Handle());
  // Windows tells the user why a program holds up the end of the session by a window in
  // view: the wizard's page, while this window is hidden.
  if (SUCCEEDED(hr) && ShutdownBlockReasonCreate(progressWindow, L"Quorbix PC Search is "
                                                                 L"building its index.")) {
    blockingWindow_ = progressWindow;
  }
  return hr;
}

bool MainWindow::EndBuildForSession() {
  if (!build_.Running()) return true;
  CancelBuild();
  return build_.FinishWithin(kSessionEndWaitMs);
}

std::string MainWindow::ScanFolder() const {
  IEngine2* engine2 = nullptr;
  if (FAILED(engine_->QueryInterface(IID_IEngine2, reinterpret_cast<void**>(&engine2)))) {
    return std::string();
  }
  Bstr folder;
  const HRESULT hr = engine2->get_ScanFolder(folder.out());
  engine2->Release();
  return SUCCEEDED(hr) ? folder.Ansi() : std::string();
}

void MainWindow::OnBuildEnded(HRESULT hr) {
  build_.Finish();
  if (blockingWindow_ != nullptr) ShutdownBlockReasonDestroy(blockingWindow_);
  blockingWindow_ = nullptr;
  if (closeAfterBuild_) {
    ShutDown();
    return;
  }
  // A build that failed left the saved index as it was (its six files are replaced
  // together or not at all), which is what this engine holds: searches go on over it.
  if (SUCCEEDED(hr)) {
    const HRESULT loaded = engine_->init(VARIANT_TRUE);
    if (FAILED(loaded)) {
      Fail(loaded, "Loading the saved index");
      return;
    }
  }
  if (wizard_) wizard_->BuildEnded(hr);
}

bool MainWindow::CancelBuild() {
  if (!build_.Running()) return false;
  // The engine cancels every build of the process, the one on the build's thread too.
  IEngine2* engine2 = nullptr;
  if (FAILED(engine_->QueryInterface(IID_IEngine2, reinterpret_cast<void**>(&engine2)))) {
    return false;
  }
  VARIANT_BOOL running = VARIANT_FALSE;
  const HRESULT hr = engine2->CancelBuild(&running);
  engine2->Release();
  return SUCCEEDED(hr) && running == VARIANT_TRUE;
}

void MainWindow::WizardClosed(bool) {
  // However the wizard was left, typing goes on in the query box.
  Show();
  SetForegroundWindow(Handle());
  SetFocus(Control(kQueryBox));
}

void MainWindow::OpenHelp() {
  if (!help_) help_ = std::make_unique<HelpWindow>();
  RECT r;
  GetWindowRect(Handle(), &r);
  help_->Open(r.left, r.top);
}

void MainWindow::OpenAbout() {
  if (!about_) about_ = std::make_unique<AboutBox>();
  about_->Open(Handle());  // centred over this window, not owned by it
}

void MainWindow::ShutDown() {
  // Ending now would leave the build's thread, and a Word it may have started, to die with
  // the process half-way; the program ends when the build has saved the index.
  if (build_.Running()) {
    closeAfterBuild_ = true;
    if (wizard_) wizard_->ShowClosingAfterBuild();
    return;
  }
  links_.Restore();
  if (ended_) return;
  ended_ = true;
  platform_.endProgram(0);
}

void MainWindow::OnCommand(int id, int code) {
  switch (id) {
    case IDOK:  // Enter on the window: the default button
    case kSearchButton:
      if (code == BN_CLICKED) SearchClicked();
      break;
    case kHistoryList:
      if (code == LBN_DBLCLK) OnHistoryDoubleClick();
      break;
    case kProposalList:
      if (code == LBN_DBLCLK) OnProposalDoubleClick();
      break;
    case kMenuExit:
      ShutDown();
      break;
    case kMenuIndex:
      StartIndex();
      break;
    case kMenuHelp:
      OpenHelp();
      break;
    case kMenuAbout:
      OpenAbout();
      break;
    default:
      break;
  }
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->hwndFrom == Control(kPageTabs) &&
          header->code == static_cast<UINT>(TCN_SELCHANGE)) {
        ShowSelectedPage();
      }
      return 0;
    }
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) == Control(kResultSlider) && lParam != 0) {
        OnSliderScroll(LOWORD(wParam));
      }
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item != nullptr && item->CtlID == static_cast<UINT>(kBanner)) {
        ui::DrawBanner(*item, Font(kBannerFont));
        return TRUE;
      }
      break;
    }
    case WM_SIZE:
      LayOutResults();
      UpdateResultTabStops();
      break;
    case WM_GETMINMAXINFO: {
      // The window's first size is the smallest at which every control shows whole.
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = {Pixels(kNarrowWidth), Pixels(kWindowHeight)};
      return 0;
    }
    case WM_SYSCOLORCHANGE:
      // The common controls learn of new colours only from their parent.
      EnumChildWindows(Handle(), [](HWND child, LPARAM) {
        SendMessageA(child, WM_SYSCOLORCHANGE, 0, 0);
        return TRUE;
      }, 0);
      return 0;
    case WM_SETTINGCHANGE:
      OnSettingChange();
      break;
    case WM_CLOSE:
      ShutDown();
      return 0;
    case WM_QUERYENDSESSION:
      // Windows would end the process in the middle of the build: the build stops at its next
      // document instead, the saved index kept. Until it has, the session waits, and the
      // wizard's page tells why.
      return EndBuildForSession() ? TRUE : FALSE;
    case WM_ENDSESSION:
      // The session ends even so: the build gets a few more seconds to stop.
      if (wParam != FALSE) EndBuildForSession();
      return 0;
    case BackgroundBuild::kEndedMessage:
      OnBuildEnded(BackgroundBuild::EndResult(wParam));
      return 0;
    default:
      break;
  }
  return ui::Window::HandleMessage(message, wParam, lParam);
}

}  // namespace quorbix
