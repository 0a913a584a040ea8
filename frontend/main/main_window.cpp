#include "frontend/main/main_window.h"

#include <commctrl.h>
#include <richedit.h>
#include <shellapi.h>

#include <cstdio>

#include "frontend/main/com_text.h"
#include "frontend/main/engine_events.h"
#include "frontend/main/failure_text.h"
#include "frontend/main/history_ring.h"
#include "frontend/main/search_query.h"

namespace quorbix {

namespace {

constexpr char kWindowClass[] = "QuorbixMainWindow";
constexpr char kCaption[] = "Quorbix PC Search Center";
constexpr int kNarrowWidth = 4400;
constexpr int kWideWidth = 12100;
constexpr int kWindowHeight = 8500;
constexpr int kViewHeightWithSlider = 6495;
constexpr int kViewHeightAlone = 7255;
constexpr ui::TwipsRect kResultViewPlace = {120, 360, 7335, kViewHeightWithSlider};
// The longest text the engine's GetLinkText returns whole: its buffer is 260 bytes.
constexpr LONG kEngineLinkLength = 259;
// Proposals listed at most; the rest are only counted, so that a prefix of thousands of
// words keeps the window responsive.
constexpr LONG kListedProposals = 300;

constexpr char kSliderHelp[] = "Select page in the resultset by dragging the slider below.";

std::string EnvironmentValue(const char* name) {
  char small[MAX_PATH];
  DWORD length = GetEnvironmentVariableA(name, small, sizeof(small));
  if (length == 0) return std::string();
  if (length < sizeof(small)) return std::string(small, length);
  std::string value(length, '\0');
  length = GetEnvironmentVariableA(name, &value[0], length);
  value.resize(length < value.size() ? length : 0);
  return value;
}

// The directory of the result file, from "temp", "tmp" or "windows", else "c:\".
std::string FindTempDir() {
  std::string dir = EnvironmentValue("temp");
  if (dir.empty()) dir = EnvironmentValue("tmp");
  if (dir.empty()) dir = EnvironmentValue("windows");
  if (dir.empty()) dir = "c:\\";
  if (dir.back() != '\\') dir += '\\';
  return dir;
}

// Characters min to max - 1 of the rich edit view, read by the view itself.
HRESULT ReadTextRange(HWND view, LONG min, LONG max, std::string* text) {
  text->clear();
  if (min < 0 || max < min) return E_INVALIDARG;
  std::vector<char> buffer(static_cast<size_t>(max - min) + 1, '\0');
  TEXTRANGEA range = {{min, max}, buffer.data()};
  const LRESULT copied = SendMessageA(view, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  if (copied < 0 || static_cast<size_t>(copied) >= buffer.size()) return E_FAIL;
  text->assign(buffer.data(), static_cast<size_t>(copied));
  return S_OK;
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
  platform.shellOpen = [](HWND owner, const std::string& file) {
    return reinterpret_cast<INT_PTR>(
        ShellExecuteA(owner, "open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  };
  platform.endProgram = [](int exitCode) { PostQuitMessage(exitCode); };
  return platform;
}

MainWindow::MainWindow(Platform platform, std::string historyKey)
    : platform_(std::move(platform)), history_(std::move(historyKey)) {}

MainWindow::~MainWindow() {
  links_.Restore();
  wizard_.reset();
  help_.reset();
  about_.reset();
  if (Handle() != nullptr) DestroyWindow(Handle());
  if (events_ != nullptr) {
    events_->Unadvise();
    events_->Release();
  }
  if (engine_ != nullptr) engine_->Release();
  for (HFONT font : {font_, sliderFont_, bannerFont_}) {
    if (font != nullptr) DeleteObject(font);
  }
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
  hr = engine_->init(VARIANT_TRUE);
  if (FAILED(hr)) return hr;
  events_ = EngineEventSink::Create(
      [this](DISPID dispid, int32_t number) { OnEngineEvent(dispid, number); });
  if (events_ == nullptr) return E_OUTOFMEMORY;
  return events_->Advise(engine_);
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
  LoadHistory();
  HWND view = Control(kRtfResult);
  SetWindowTextA(view, "");
  if (!links_.Install(Control(kFrame3), view,
                      [this](LONG cpMin, LONG cpMax) { OnLinkPressed(cpMin, cpMax); })) {
    Fail(E_FAIL, "Preparing the result links");
    return false;
  }
  UpdateResultTabStops();
  Show();
  SetFocus(Control(kTxtWords));
  return true;
}

bool MainWindow::CreateControls() {
  HWND window = Handle();
  font_ = ui::CreateUiFont("MS Sans Serif", 8);
  sliderFont_ = ui::CreateUiFont("Arial", 8);
  bannerFont_ = ui::CreateUiFont("Arial", 16, true);

  HMENU menu = CreateMenu();
  AppendMenuA(menu, MF_STRING, kMnuExit, "Exit");
  AppendMenuA(menu, MF_STRING, kMnuIndex, "Create index");
  AppendMenuA(menu, MF_STRING, kMnuHelp, "Help");
  AppendMenuA(menu, MF_STRING, kMnuAbout, "About");
  SetMenu(window, menu);

  const DWORD visible = WS_VISIBLE | WS_CLIPSIBLINGS;
  bool complete = true;
  auto added = [&](HWND control) {
    complete = complete && control != nullptr;
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
  };
  auto make = [&](MainControl id, HWND parent, const char* className, const char* text, DWORD style,
                  const ui::TwipsRect& place, DWORD exStyle = 0) {
    return added(ui::CreateControl(parent, className, text, style, place, id, exStyle));
  };
  auto frame = [&](MainControl id, HWND parent, const char* caption, const ui::TwipsRect& place) {
    return added(ui::CreateContainer(parent, caption, true, place, id));
  };

  make(kImage1, window, "STATIC", "", visible | SS_OWNERDRAW, {0, 0, 4275, 780});
  HWND tabs =
      make(kTabStrip1, window, WC_TABCONTROLA, "", visible | WS_TABSTOP, {120, 840, 4035, 6850});
  TCITEMA tab = {};
  tab.mask = TCIF_TEXT;
  tab.pszText = const_cast<char*>("Word search");
  SendMessageA(tabs, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&tab));
  tab.pszText = const_cast<char*>("History");
  SendMessageA(tabs, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&tab));

  // The two pages lie over the tab strip's client area; LayOutPages places them.
  for (int i = 0; i < 2; ++i) {
    const MainControl id = i == 0 ? kSearchPage : kHistoryPage;
    pages_[i] = ui::CreateContainer(window, "", false, {0, 0, 100, 100}, id);
    complete = complete && pages_[i] != nullptr;
  }
  HWND search = pages_[0];
  HWND group = frame(kFrame1, search, "  Search  ", {120, 120, 3735, 1095});
  make(kLabel6, group, "STATIC", "Enter searchword ", visible, {120, 330, 2655, 255});
  make(kTxtWords, group, "EDIT", "", visible | WS_TABSTOP | ES_AUTOHSCROLL, {120, 600, 2655, 315},
       WS_EX_CLIENTEDGE);
  make(kCmdSearch, group, "BUTTON", "Search", visible | WS_TABSTOP | BS_DEFPUSHBUTTON,
       {2880, 600, 735, 315});
  HWND suggestions = frame(kFrame2, search, "  Word suggestions ", {120, 1320, 3735, 4695});
  ShowWindow(suggestions, SW_HIDE);
  make(kLblWordNotFound, suggestions, "STATIC", "", visible, {120, 360, 3495, 255});
  make(kLblTryWord, suggestions, "STATIC", "", visible, {120, 720, 3495, 495});
  make(kListAltWords, suggestions, "LISTBOX", "",
       WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, {120, 1320, 3495, 2895},
       WS_EX_CLIENTEDGE);
  make(kLblMoreWords, suggestions, "STATIC", "", SS_NOPREFIX, {120, 4275, 3495, 255});

  HWND history = frame(kFrame5, pages_[1], "  Your last searches ", {120, 120, 3735, 6255});
  make(kLabel4, history, "STATIC", "DoubleClick on the searchterm you would like to research. ",
       visible, {120, 360, 3495, 495});
  make(kHistoryList, history, "LISTBOX", "",
       visible | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
       {120, 960, 3495, 4935}, WS_EX_CLIENTEDGE);

  HWND results = frame(kFrame3, window, " Searchresults ", {4320, 0, 7575, 7695});
  // The slider and its hint show only once a result has more than one page.
  ui::TwipsRect viewPlace = kResultViewPlace;
  viewPlace.height = kViewHeightAlone;
  make(kRtfResult, results, RICHEDIT_CLASSA, "",
       visible | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | ES_SAVESEL,
       viewPlace, WS_EX_CLIENTEDGE);
  HWND help = make(kLblSliderHelp, results, "STATIC", kSliderHelp, WS_CLIPSIBLINGS,
                   {1560, 6960, 4935, 255});
  SendMessageA(help, WM_SETFONT, reinterpret_cast<WPARAM>(sliderFont_), FALSE);
  HWND slider = make(kResultSlider, results, TRACKBAR_CLASSA, "",
                     WS_CLIPSIBLINGS | WS_TABSTOP | TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS,
                     {120, 7200, 7335, 375});
  SendMessageA(slider, TBM_SETRANGE, FALSE, MAKELPARAM(1, 1));
  SendMessageA(slider, TBM_SETPOS, TRUE, 1);

  return complete;
}

void MainWindow::LayOutPages() {
  HWND tabs = Control(kTabStrip1);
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

void MainWindow::LoadHistory() {
  HWND list = Control(kHistoryList);
  const int first = ParseHistoryFirst(history_.Read("first", "0"));
  for (int slot : HistoryLoadOrder(first)) {
    const std::string entry = history_.Read(std::to_string(slot), "");
    if (!entry.empty()) {
      SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
  }
}

bool MainWindow::PreTranslateMessage(const MSG& msg) {
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && msg.hwnd == Control(kTxtWords)) {
    SearchClicked();
    return true;
  }
  return false;
}

void MainWindow::UpdateResultTabStops() {
  if (Control(kFrame3) == nullptr) return;  // sized before the controls exist
  RECT client;
  RECT frame;
  GetClientRect(Handle(), &client);
  GetWindowRect(Control(kFrame3), &frame);
  MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&frame), 2);
  const bool inView = frame.left < client.right;
  for (MainControl id : {kRtfResult, kResultSlider}) {
    HWND control = Control(id);
    const LONG_PTR style = GetWindowLongPtrA(control, GWL_STYLE);
    SetWindowLongPtrA(control, GWL_STYLE, inView ? style | WS_TABSTOP : style & ~WS_TABSTOP);
  }
}

bool MainWindow::WidthIs(int twips) const {
  RECT r;
  GetWindowRect(Handle(), &r);
  return r.right - r.left == ui::TwipsToPixelsX(twips);
}

void MainWindow::SearchClicked() {
  LONG indexed = 0;
  const HRESULT hr = engine_->get_NoOfIndexedFiles(&indexed);
  if (FAILED(hr)) {
    Fail(hr, "Counting the indexed documents");
    return;
  }
  if (indexed < 1) {
    if (Message("No documents are indexed. Start indexing now ?", "Search error",
                MB_YESNO | MB_ICONSTOP) == IDYES) {
      StartIndex();
    }
    return;
  }
  RunSearch();
}

void MainWindow::RunSearch() {
  HWND queryBox = Control(kTxtWords);
  const std::string query = CleanQuery(ui::WindowText(queryBox));
  SetWindowTextA(queryBox, query.c_str());
  if (query.empty()) {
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
    ShowSuggestions();
    return;
  }
  if (WidthIs(kNarrowWidth)) SetWidthTwips(kWideWidth);
  AddSearchToHistory();
  HideSuggestions();
  LONG found = 0;
  if (FAILED(engine_->ExecuteSearch(&found)) || found < INT16_MIN || found > INT16_MAX) found = 0;
  PreparePaging(static_cast<int16_t>(found));
  ShowResultPage(0);
}

HRESULT MainWindow::ShowResultPage(int first) {
  Bstr file(ResultFile());
  if (file.get() == nullptr) return E_OUTOFMEMORY;
  // Emptied first: a page that cannot be written must not leave the last one on view.
  SetWindowTextA(Control(kRtfResult), "");
  const HRESULT hr = engine_->CreateRTF(file.get(), first, kResultsPerPage);
  if (FAILED(hr)) return hr;
  return LoadResultFile();
}

HRESULT MainWindow::LoadResultFile() {
  HANDLE file = CreateFileA(ResultFile().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
  EDITSTREAM stream = {};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(file);
  stream.pfnCallback = ReadResultFile;
  SendMessageA(Control(kRtfResult), EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  CloseHandle(file);
  return stream.dwError == 0 ? S_OK : E_FAIL;
}

void MainWindow::ShowSelectedPage() {
  const int shown = currentPage_ == 0 ? 1 : currentPage_;
  ShowWindow(pages_[shown - 1], SW_HIDE);
  const LRESULT selected = SendMessageA(Control(kTabStrip1), TCM_GETCURSEL, 0, 0);
  const int page = selected == 1 ? 2 : 1;
  ShowWindow(pages_[page - 1], SW_SHOW);
  UpdateWindow(pages_[page - 1]);
  currentPage_ = static_cast<int16_t>(page);
}

void MainWindow::PreparePaging(int16_t count) {
  HWND view = Control(kRtfResult);
  HWND slider = Control(kResultSlider);
  HWND help = Control(kLblSliderHelp);
  ui::TwipsRect place = kResultViewPlace;
  if (count > kResultsPerPage) {
    ui::PlaceControl(view, place);
    const int pages = PageCount(count);
    SendMessageA(slider, TBM_SETRANGEMIN, FALSE, 1);
    SendMessageA(slider, TBM_SETRANGEMAX, TRUE, pages);
    SendMessageA(slider, TBM_SETPOS, TRUE, 1);
    shownSliderPosition_ = 1;
    ShowWindow(slider, SW_SHOW);
    ShowWindow(help, SW_SHOW);
  } else {
    place.height = kViewHeightAlone;
    ui::PlaceControl(view, place);
    ShowWindow(slider, SW_HIDE);
    ShowWindow(help, SW_HIDE);
  }
}

void MainWindow::OnSliderScroll(int code) {
  // While the thumb is dragged the page stays; the drag's end reports the new position.
  if (code == TB_THUMBTRACK) return;
  const int position = static_cast<int>(SendMessageA(Control(kResultSlider), TBM_GETPOS, 0, 0));
  if (position == shownSliderPosition_) return;
  shownSliderPosition_ = position;
  const HRESULT hr = ShowResultPage((position - 1) * kResultsPerPage);
  if (FAILED(hr)) Fail(hr, "Showing the result page");
}

void MainWindow::AddSearchToHistory() {
  HWND list = Control(kHistoryList);
  const std::string typed = ui::WindowText(Control(kTxtWords));
  const std::string query = LowerCase(typed);
  const LRESULT listed = SendMessageA(list, LB_GETCOUNT, 0, 0);
  if (listed == LB_ERR) return;
  const int first = ParseHistoryFirst(history_.Read("first", "0"));
  for (int i = 0; i < listed; ++i) {
    if (LowerCase(ui::ListText(list, i)) == query) return;
  }
  const HistoryStep step = NextHistoryStep(static_cast<int>(listed), first);
  if (step.dropOldest) SendMessageA(list, LB_DELETESTRING, kHistorySlots - 1, 0);
  if (!history_.Write(std::to_string(step.slot), query)) return;
  if (!history_.Write("first", std::to_string(step.first))) return;
  SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(typed.c_str()));
}

void MainWindow::OnHistoryDoubleClick() {
  HWND list = Control(kHistoryList);
  const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  SetWindowTextA(Control(kTxtWords), ui::ListText(list, static_cast<int>(selected)).c_str());
  SendMessageA(Control(kTabStrip1), TCM_SETCURSEL, 0, 0);
  ShowSelectedPage();
}

void MainWindow::ShowSuggestions() {
  ShowWindow(Control(kFrame2), SW_SHOW);
  Bstr wrong;
  std::string word;
  if (SUCCEEDED(engine_->GetWrongSearchWord(wrong.out()))) word = wrong.Ansi();
  HWND notFound = Control(kLblWordNotFound);
  SetWindowTextA(notFound, ("Unable to find: '" + word + "'").c_str());
  ShowWindow(notFound, SW_SHOW);
  // An empty prefix would propose the whole dictionary: only a real word gets proposals.
  LONG count = 0;
  Bstr prefix(word.substr(0, 3));
  if (word.empty() || prefix.get() == nullptr ||
      FAILED(engine_->GenerateWordProposals(prefix.get(), &count))) {
    count = 0;
  }
  HWND list = Control(kListAltWords);
  HWND tryWord = Control(kLblTryWord);
  HWND moreWords = Control(kLblMoreWords);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  ShowWindow(moreWords, SW_HIDE);
  if (count < 1) {
    ShowWindow(tryWord, SW_HIDE);
    ShowWindow(list, SW_HIDE);
    return;
  }
  const std::string hint = "Doubleclick on one of the words listed below to replace '" + word + "'";
  SetWindowTextA(tryWord, hint.c_str());
  ShowWindow(tryWord, SW_SHOW);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  const LONG listed = count < kListedProposals ? count : kListedProposals;
  for (LONG i = 0; i < listed; ++i) {
    Bstr proposal;
    if (FAILED(engine_->GetWordProposal(i, proposal.out()))) continue;
    SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(proposal.Ansi().c_str()));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  ShowWindow(list, SW_SHOW);
  if (count > listed) {
    const std::string more = "... and " + std::to_string(count - listed) +
                             " more words that begin with '" + word.substr(0, 3) + "'";
    SetWindowTextA(moreWords, more.c_str());
    ShowWindow(moreWords, SW_SHOW);
  }
}

void MainWindow::HideSuggestions() {
  HWND tryWord = Control(kLblTryWord);
  SetWindowTextA(tryWord, "");
  ShowWindow(tryWord, SW_HIDE);
  HWND list = Control(kListAltWords);
  ShowWindow(list, SW_HIDE);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  ShowWindow(Control(kLblMoreWords), SW_HIDE);
  ShowWindow(Control(kFrame2), SW_HIDE);
}

void MainWindow::OnProposalDoubleClick() {
  Bstr wrong;
  const HRESULT hr = engine_->GetWrongSearchWord(wrong.out());
  if (FAILED(hr)) {
    Fail(hr, "Reading the missing word");
    return;
  }
  HWND list = Control(kListAltWords);
  const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  const std::string proposal = TrimSpaces(ui::ListText(list, static_cast<int>(selected)));
  const std::string query = TrimSpaces(ui::WindowText(Control(kTxtWords)));
  const std::string rebuilt = ReplaceMissingWord(query, TrimSpaces(wrong.Ansi()), proposal);
  SetWindowTextA(Control(kTxtWords), rebuilt.c_str());
  RunSearch();
}

HRESULT MainWindow::GetLinkText(HWND view, LONG min, LONG max, std::string* text) {
  if (max - min > kEngineLinkLength) return ReadTextRange(view, min, max, text);
  Bstr buffer;
  // Window handles keep their meaning in 32 bits, which is what the interface carries.
  const LONG wnd = static_cast<LONG>(reinterpret_cast<LONG_PTR>(view));
  const HRESULT hr = engine_->GetLinkText(wnd, min, max, buffer.out());
  *text = SUCCEEDED(hr) ? buffer.Ansi() : std::string();
  return hr;
}

void MainWindow::OnLinkPressed(LONG cpMin, LONG cpMax) {
  std::string link;
  const HRESULT hr = GetLinkText(Control(kRtfResult), cpMin, cpMax, &link);
  if (FAILED(hr)) {
    Fail(hr, "Reading the link");
    return;
  }
  const INT_PTR result = platform_.shellOpen(Handle(), link);
  if (result > 32) return;
  Message("Error code: " + std::to_string(static_cast<long long>(result)), "ShelleExecute Failed",
          MB_OK);
  Message("open", "strOperation", MB_OK);
  Message(link, "strFileName", MB_OK);
  Message("", "strDefaultDirectory", MB_OK);
}

void MainWindow::StartIndex() {
  if (!wizard_) wizard_ = std::make_unique<IndexWizard>(this);
  Hide();
  if (!wizard_->Start()) {
    Show();
    Fail(E_FAIL, "Opening the index wizard");
  }
}

HRESULT MainWindow::RunIndex(int32_t mask, const std::vector<std::string>& roots) {
  HRESULT hr = engine_->ResetIndexPath();
  for (size_t i = 0; SUCCEEDED(hr) && i < roots.size(); ++i) {
    Bstr root(roots[i]);
    hr = root.get() == nullptr ? E_OUTOFMEMORY : engine_->AddIndexPath(root.get());
  }
  if (SUCCEEDED(hr)) hr = engine_->index(mask);
  // A build that gave no whole new index leaves its remains in the engine's memory; searches
  // go on over the index that is saved. The wizard tells the user what happened.
  if (hr != S_OK) {
    const HRESULT reloaded = engine_->init(VARIANT_TRUE);
    if (FAILED(reloaded)) Fail(reloaded, "Loading the saved index");
  }
  return hr;
}

void MainWindow::WizardClosed(bool focusQuery) {
  Show();
  if (focusQuery) SetFocus(Control(kTxtWords));
}

void MainWindow::OnEngineEvent(DISPID dispid, int32_t number) {
  if (!wizard_) return;
  if (dispid == kDispidOnFilesCompiled) wizard_->ShowFilesCompiled(number);
  if (dispid == kDispidOnFilesFound) wizard_->ShowFilesFound(number);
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
  links_.Restore();
  if (ended_) return;
  ended_ = true;
  platform_.endProgram(0);
}

void MainWindow::OnCommand(int id, int code) {
  switch (id) {
    case IDOK:  // Enter on the window: the default button
    case kCmdSearch:
      if (code == BN_CLICKED) SearchClicked();
      break;
    case kHistoryList:
      if (code == LBN_DBLCLK) OnHistoryDoubleClick();
      break;
    case kListAltWords:
      if (code == LBN_DBLCLK) OnProposalDoubleClick();
      break;
    case kMnuExit:
      ShutDown();
      break;
    case kMnuIndex:
      StartIndex();
      break;
    case kMnuHelp:
      OpenHelp();
      break;
    case kMnuAbout:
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
      if (header != nullptr && header->hwndFrom == Control(kTabStrip1) &&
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
      if (item != nullptr && item->CtlID == static_cast<UINT>(kImage1)) {
        ui::DrawBanner(*item, bannerFont_);
        return TRUE;
      }
      break;
    }
    case WM_SIZE:
      UpdateResultTabStops();
      break;
    case WM_CLOSE:
      ShutDown();
      return 0;
    default:
      break;
  }
  return ui::Window::HandleMessage(message, wParam, lParam);
}

}  // namespace quorbix
