// The main window driven in-process: the search flow against a small index built through the
// registered engine, and how it puts paging, history, suggestions and link activation together.
#include <gtest/gtest.h>

#ifdef _WIN32

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <ole2.h>
#include <richedit.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/interface/iengine.h"
#include "engine/store/index_location.h"
#include "engine/store/index_lock.h"
#include "frontend/engine_client/engine_events.h"
#include "frontend/main/document_link.h"
#include "frontend/main/main_window.h"
#include "frontend/ui/com_text.h"
#include "frontend/ui/control_text.h"
#include "frontend/ui/layout.h"
#include "frontend/ui/message_box.h"
#include "frontend/ui/window.h"
#include "tests/frontend/dpi_change.h"
#include "tests/frontend/pump.h"
#include "tests/frontend/text_height.h"
#include "tests/support/test_env.h"

namespace quorbix {

// Reaches the window's link set-up, to make it fail, and its reading of a link's text.
class MainWindowTestPeer {
 public:
  static ResultLinks& Links(MainWindow& window) { return window.links_; }
  static HRESULT LinkText(MainWindow& window, HWND view, LONG min, LONG max, std::string* text) {
    return window.GetLinkText(view, min, max, text);
  }
};

namespace {

using testing::Pump;
using testing::PumpUntil;
using testing::SendDpiChange;
using testing::ShownFontHeight;
using testing::ScopedIndexDirectory;
using testing::ScopedTempDir;
using testing::ScopedVariable;

// ---------------------------------------------------------------- the window

// What the window showed and asked of the system.
struct Recorder {
  struct Box {
    std::string text;
    std::string title;
    UINT flags;
  };
  std::vector<Box> boxes;
  int answer = IDNO;
  std::vector<std::string> opened;
  DWORD shellResult = 0;
  std::vector<std::string> openedWith;
  bool openWithShown = true;
  std::vector<std::string> shownInFolder;
  std::vector<std::string> menuItems;
  int menuChoice = 0;
  // One entry for each request to end the program, holding its exit code, so a test sees both the
  // code and how often it was asked.
  std::vector<int> ended;
  bool highContrast = false;

  MainWindow::Platform Platform() {
    MainWindow::Platform platform;
    platform.messageBox = [this](HWND, const std::string& text, const char* title, UINT flags) {
      boxes.push_back({text, title != nullptr ? title : ui::kAppTitle, flags});
      return answer;
    };
    platform.shellOpen = [this](HWND, const std::string& file) {
      opened.push_back(file);
      return shellResult;
    };
    platform.openWith = [this](HWND, const std::string& file) {
      openedWith.push_back(file);
      return openWithShown;
    };
    platform.showInFolder = [this](HWND, const std::string& file) {
      shownInFolder.push_back(file);
      return true;
    };
    platform.chooseFromMenu = [this](HWND, HMENU menu, POINT) {
      menuItems.clear();
      for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[64] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
        menuItems.push_back(text);
      }
      return menuChoice;
    };
    platform.endProgram = [this](int code) { ended.push_back(code); };
    platform.highContrast = [this] { return highContrast; };
    return platform;
  }
};

int WidthPixels(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return r.right - r.left;
}

int HeightPixels(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return r.bottom - r.top;
}

// IsWindowVisible also needs every parent to be visible, so a control on a hidden page or in a
// hidden panel counts as not visible whatever its own style says.
bool Visible(HWND window) { return IsWindowVisible(window) != FALSE; }

std::vector<std::string> ListItems(HWND list) {
  std::vector<std::string> items;
  // Index 0 is the top row; in the history list that is the newest query.
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[512] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

// What a control sends its parent when the user acts on it.
void Notify(HWND control, int code) {
  // Sends only the notification and leaves the control's state alone, so a test that plays a
  // double-click in a list first sets the selection. The message goes to the direct parent, the
  // way a real control sends it.
  SendMessageA(GetParent(control), WM_COMMAND,
               MAKEWPARAM(GetDlgCtrlID(control), static_cast<WORD>(code)),
               reinterpret_cast<LPARAM>(control));
}

// Reads a value of the scratch history section; "<none>" when missing.
std::string StoredValue(const std::string& key, const char* name) {
  // Opens the store afresh on each call, so the answer is what is stored now and not what the
  // window remembers.
  return SettingsStore(key).Read(name, "<none>");
}

// Builds an index of one folder with an engine of its own, apart from the window's. COM must be
// initialised, and the ScopedIndexDirectory that is to receive the index must exist before the
// call. The first failure is returned, and the engine is released whether or not the build
// succeeds.
HRESULT BuildIndex(const std::string& folder) {
  IEngine* engine = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_Engine, nullptr, CLSCTX_INPROC_SERVER, IID_IEngine,
                                reinterpret_cast<void**>(&engine));
  if (FAILED(hr)) return hr;
  Bstr path(folder);
  hr = engine->AddIndexPath(path.get());
  if (SUCCEEDED(hr)) hr = engine->index(1);
  engine->Release();
  return hr;
}

// One index for the whole suite: 61 documents hold "alpha", five of them "delta", and one
// more document holds the words the suggestions are drawn from.
class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // OLE has to come up before BuildIndex creates the engine through COM, and the scratch index
    // folder has to be in force before anything is saved, so the order of these steps matters.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    ASSERT_TRUE(ui::LoadControlLibraries());
    indexDirectory_ = new ScopedIndexDirectory();
    documents_ = new ScopedTempDir();
    // The files are doc100.txt to doc160.txt, and doc100 to doc104 also hold "delta". At 20
    // results to a page, 61 documents make three full pages and a fourth with a single result,
    // which gives the paging tests their uneven end.
    for (int i = 0; i < 61; ++i) {
      const std::string name = "doc" + std::to_string(100 + i) + ".txt";
      ASSERT_TRUE(testing::WriteFileBytes(documents_->File(name),
                                          i < 5 ? "alpha gamma delta\r\n" : "alpha gamma\r\n"));
    }
    // This document holds neither "alpha" nor "delta", so it does not disturb the counts of 61 and
    // 5.
    ASSERT_TRUE(testing::WriteFileBytes(documents_->File("words.txt"),
                                        "bet betamax Betaware beach zeta\r\n"));
    ASSERT_EQ(BuildIndex(documents_->Path()), S_OK);
  }
  static void TearDownTestSuite() {
    delete documents_;
    delete indexDirectory_;
    OleUninitialize();
  }

  void SetUp() override {
    // The key contains the process id and the test's name, so a test does not meet the history of
    // another one. It is also emptied first, in case an earlier run left something under the same
    // name.
    historyKey_ = "Software\\QuorbixTests\\" + std::to_string(GetCurrentProcessId()) + "\\" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
    RegDeleteTreeA(HKEY_CURRENT_USER, historyKey_.c_str());
    // Must be set before the window is created: the window puts its result file into the folder
    // this variable names.
    tempVariable_ = std::make_unique<ScopedVariable>("temp", temp_.Path().c_str());
  }
  void TearDown() override {
    // The window goes first, while the recorder its callbacks point to, its temp folder and its
    // history key still exist. Pump then clears messages that were still waiting.
    window_.reset();
    Pump();
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuorbixTests");
  }

  void Open() {
    window_ = std::make_unique<MainWindow>(recorder_.Platform(), historyKey_);
    ASSERT_TRUE(window_->Load());
    Pump();
  }
  HWND C(MainControl id) const { return window_->Control(id); }
  void Search(const std::string& query) {
    SetWindowTextA(C(kQueryBox), query.c_str());
    Notify(C(kSearchButton), BN_CLICKED);
    Pump();
  }
  // A build started as the wizard starts it, its progress posted to the window itself;
  // returns when the window has handled its end.
  void BuildThroughWindow(const std::vector<std::string>& roots) {
    ASSERT_EQ(window_->StartBuild(1, roots, window_->Handle()), S_OK);
    PumpUntil([&] { return !window_->Building(); });
    ASSERT_FALSE(window_->Building());
  }
  std::string ViewText() const { return ui::WindowText(C(kResultView)); }
  std::string Query() const { return ui::WindowText(C(kQueryBox)); }

  // Shared by the whole suite and built once. A test that saves an index of its own first puts
  // another ScopedIndexDirectory in force, so that this one keeps its 62 documents for the others.
  static ScopedIndexDirectory* indexDirectory_;
  static ScopedTempDir* documents_;
  ScopedTempDir temp_;
  // Declared after the folder it points to and therefore destroyed before it. In the same way
  // window_ comes last, after the recorder it calls into.
  std::unique_ptr<ScopedVariable> tempVariable_;
  std::string historyKey_;
  Recorder recorder_;
  std::unique_ptr<MainWindow> window_;
};

ScopedIndexDirectory* MainWindowTest::indexDirectory_ = nullptr;
ScopedTempDir* MainWindowTest::documents_ = nullptr;

TEST_F(MainWindowTest, StartsNarrowOnTheSearchPage) {
  Open();
  HWND window = window_->Handle();
  EXPECT_EQ(ui::WindowText(window), "Quorbix PC Search Center");
  EXPECT_EQ(WidthPixels(window), ui::TwipsToPixels(window_->Handle(), 4400));
  EXPECT_EQ(HeightPixels(window), ui::TwipsToPixels(window_->Handle(), 8500));
  EXPECT_EQ(window_->TempDir(), std::filesystem::path(temp_.Path() + "\\").wstring());
  EXPECT_FALSE(window_->CancelBuild());  // no build runs
  // One result file for each running program.
  EXPECT_NE(window_->ResultFile().find(std::to_wstring(GetCurrentProcessId())), std::wstring::npos);
  HMENU menu = GetMenu(window);
  ASSERT_EQ(GetMenuItemCount(menu), 4);
  const char* items[] = {"E&xit", "&Create index", "&Help", "&About"};
  for (int i = 0; i < 4; ++i) {
    char text[64] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
    EXPECT_STREQ(text, items[i]);
    EXPECT_EQ(GetSubMenu(menu, i), nullptr);
  }
  EXPECT_EQ(ui::WindowText(C(kSearchFrame)), "  Search  ");
  EXPECT_EQ(ui::WindowText(C(kSearchButton)), "&Search");
  EXPECT_EQ(ui::WindowText(C(kResultFrame)), " Searchresults ");
  EXPECT_EQ(ui::WindowText(C(kHistoryFrame)), "  Your last searches ");
  EXPECT_EQ(SendMessageA(C(kPageTabs), TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_TRUE(Visible(C(kSearchPage)));
  EXPECT_FALSE(Visible(C(kHistoryPage)));
  EXPECT_FALSE(Visible(C(kSuggestionFrame)));
  EXPECT_EQ(GetFocus(), C(kQueryBox));
  EXPECT_EQ(window_->CurrentPage(), 0);
  char className[64] = {};
  GetClassNameA(C(kResultView), className, sizeof(className));
  EXPECT_STREQ(className, "RichEdit20A");
}

TEST_F(MainWindowTest, RefusesAQueryOfNoWordAndPassesSeparatorsOn) {
  Open();
  // Blank, separators only, and characters outside the code page (which arrive as "?"):
  // each the same message, no page and no history entry.
  const std::wstring outside = {0x4e2d, 0x6587};
  char converted[16] = {};
  WideCharToMultiByte(CP_ACP, 0, outside.c_str(), -1, converted, sizeof(converted), nullptr,
                      nullptr);
  const std::string noWords[] = {"    ", "?!", converted};
  for (const std::string& typed : noWords) {
    SCOPED_TRACE(typed);
    recorder_.boxes.clear();
    Search(typed);
    ASSERT_EQ(recorder_.boxes.size(), 1u);
    EXPECT_EQ(recorder_.boxes[0].text, "Please supply at least one search word.");
    EXPECT_EQ(recorder_.boxes[0].title, "No Search Criteria");
    EXPECT_EQ(recorder_.boxes[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(Query(), "");
    EXPECT_EQ(WidthPixels(window_->Handle()), ui::TwipsToPixels(window_->Handle(), 4400));
    EXPECT_FALSE(testing::FileExists(window_->ResultFile()));
    EXPECT_TRUE(ListItems(C(kHistoryList)).empty());
  }

  // What the box shows back is what the engine receives; the history keeps it trimmed.
  recorder_.boxes.clear();
  Search(" alpha,gamma!");
  EXPECT_EQ(Query(), "alpha gamma ");
  EXPECT_EQ(ListItems(C(kHistoryList))[0], "alpha gamma");
  EXPECT_EQ(StoredValue(historyKey_, "0"), "alpha gamma");
  EXPECT_TRUE(recorder_.boxes.empty());
  EXPECT_NE(ViewText().find("Documents found : 61"), std::string::npos);
}

TEST_F(MainWindowTest, EnterInTheQueryBoxPressesSearch) {
  Open();
  SetWindowTextA(C(kQueryBox), " ");
  MSG key = {C(kQueryBox), WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  EXPECT_FALSE(window_->PreTranslateMessage(key));
  EXPECT_TRUE(recorder_.boxes.empty());
  key.wParam = VK_RETURN;
  EXPECT_TRUE(window_->PreTranslateMessage(key));
  ASSERT_EQ(recorder_.boxes.size(), 1u);
  EXPECT_EQ(recorder_.boxes[0].title, "No Search Criteria");
}

TEST_F(MainWindowTest, WidensOnTheFirstSuccessfulSearchOnly) {
  Open();
  HWND window = window_->Handle();
  Search("alpha qqqzz");
  EXPECT_EQ(WidthPixels(window), ui::TwipsToPixels(window_->Handle(), 4400));
  Search("alpha");
  EXPECT_EQ(WidthPixels(window), ui::TwipsToPixels(window_->Handle(), 12100));
  EXPECT_NE(ViewText().find("Documents shown : 1 - 20"), std::string::npos);
  window_->SetWidthTwips(9000);
  const int userWidth = WidthPixels(window);
  Search("delta");
  EXPECT_EQ(WidthPixels(window), userWidth);
  EXPECT_NE(ViewText().find("Documents found : 5"), std::string::npos);
  EXPECT_TRUE(recorder_.boxes.empty());
}

TEST_F(MainWindowTest, EmptyIndexOffersIndexing) {
  ScopedIndexDirectory emptyIndex;
  Open();
  Search("alpha");
  ASSERT_EQ(recorder_.boxes.size(), 1u);
  EXPECT_EQ(recorder_.boxes[0].text, "No documents are indexed. Start indexing now ?");
  // A question, under the program's name.
  EXPECT_EQ(recorder_.boxes[0].title, "Quorbix PC Search");
  EXPECT_EQ(recorder_.boxes[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_TRUE(window_->IsShown());
  EXPECT_EQ(Query(), "alpha");  // No: nothing else happens
  EXPECT_EQ(ViewText(), "");

  // The wizard's build runs through the window; then the same search finds documents.
  BuildThroughWindow({documents_->Path()});
  Search("alpha");
  EXPECT_EQ(recorder_.boxes.size(), 1u);
  EXPECT_NE(ViewText().find("Documents found : 61"), std::string::npos);

  recorder_.answer = IDYES;
  ScopedIndexDirectory secondEmpty;
  BuildThroughWindow({});
  Search("alpha");
  ASSERT_EQ(recorder_.boxes.size(), 2u);
  EXPECT_FALSE(window_->IsShown());
  HWND wizardPage = FindWindowA(nullptr, "Create Index");
  ASSERT_NE(wizardPage, nullptr);
  EXPECT_TRUE(Visible(wizardPage));
  // However the wizard was left (Cancel too), typing goes on in the query box.
  window_->WizardClosed(false);
  EXPECT_TRUE(window_->IsShown());
  EXPECT_EQ(GetFocus(), C(kQueryBox));
}

// The hint sits wholly above the slider, so the slider's focus rectangle is drawn whole, and is
// tall enough for its text.
TEST_F(MainWindowTest, SliderHintStaysClearOfTheSlider) {
  Open();
  Search("alpha");
  HWND hint = C(kSliderHint);
  ASSERT_TRUE(Visible(hint));
  EXPECT_EQ(ui::WindowText(hint), "Select page in the resultset by dragging the slider below.");
  RECT hintPlace;
  RECT sliderPlace;
  GetWindowRect(hint, &hintPlace);
  GetWindowRect(C(kResultSlider), &sliderPlace);
  EXPECT_LE(hintPlace.bottom, sliderPlace.top);
  RECT inside;
  GetClientRect(hint, &inside);
  EXPECT_GE(inside.bottom, testing::TextHeightIn(hint, ui::WindowText(hint)));
}

// A temporary folder whose name the ANSI code page cannot spell (a profile named in Chinese
// on a Western Windows) still takes the result page, written and read back whole.
TEST_F(MainWindowTest, TheResultPageGoesIntoATemporaryFolderOutsideTheCodePage) {
  const std::wstring folder =
      std::filesystem::path(temp_.Path()).wstring() + L"\\\u7ed3\u679c\u0141\u00f3d\u017a";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(SetEnvironmentVariableW(L"temp", folder.c_str()));
  Open();
  EXPECT_EQ(window_->TempDir(), folder + L"\\");
  Search("alpha");
  EXPECT_NE(ViewText().find("Documents found : 61"), std::string::npos);
  const std::wstring page = window_->ResultFile();
  EXPECT_EQ(page.compare(0, folder.size(), folder), 0);
  EXPECT_NE(testing::ReadFileBytes(page).find("1 - 20"), std::string::npos);
  window_.reset();  // a closing program removes its page
  EXPECT_TRUE(testing::FileExists(folder));
  EXPECT_FALSE(testing::FileExists(page));
}

TEST_F(MainWindowTest, SliderPositionRequestsItsPage) {
  Open();
  Search("alpha");
  HWND slider = C(kResultSlider);
  ASSERT_TRUE(Visible(slider));
  EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), 4);
  EXPECT_EQ(HeightPixels(C(kResultView)), ui::TwipsToPixels(window_->Handle(), 6495));
  EXPECT_NE(ViewText().find("Documents shown : 1 - 20"), std::string::npos);

  // Dragging shows nothing yet; the end of the move shows results 40 to 59.
  ASSERT_TRUE(DeleteFileW(window_->ResultFile().c_str()));
  SendMessageA(slider, TBM_SETPOS, TRUE, 3);
  SendMessageA(GetParent(slider), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 3),
               reinterpret_cast<LPARAM>(slider));
  EXPECT_FALSE(testing::FileExists(window_->ResultFile()));
  SendMessageA(GetParent(slider), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
               reinterpret_cast<LPARAM>(slider));
  EXPECT_NE(testing::ReadFileBytes(window_->ResultFile()).find("41 - 60"), std::string::npos);
  EXPECT_NE(ViewText().find("Documents shown : 41 - 60"), std::string::npos);

  // A key step on the slider moves to page 4: the single result with rank 60.
  SetFocus(slider);
  SendMessageA(slider, WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageA(slider, WM_KEYUP, VK_RIGHT, 0);
  Pump();
  EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 4);
  EXPECT_NE(ViewText().find("Documents shown : 61 - 61"), std::string::npos);

  // A new search starts again from page 1; five results need no slider.
  Search("delta");
  EXPECT_FALSE(Visible(slider));
  EXPECT_FALSE(Visible(C(kSliderHint)));
  EXPECT_EQ(HeightPixels(C(kResultView)), ui::TwipsToPixels(window_->Handle(), 7255));
  EXPECT_NE(ViewText().find("Documents shown : 1 - 5"), std::string::npos);
  EXPECT_TRUE(recorder_.boxes.empty());
}

TEST_F(MainWindowTest, FailureOutsideTheSearchFlowEndsTheProgram) {
  ScopedVariable noTemp("temp", "C:\\no\\such\\folder");
  Open();
  Search("alpha");  // the result page cannot be written: the flow goes on, the view stays empty
  EXPECT_TRUE(recorder_.boxes.empty());
  EXPECT_EQ(ViewText(), "");
  HWND slider = C(kResultSlider);
  ASSERT_TRUE(Visible(slider));
  SendMessageA(slider, TBM_SETPOS, TRUE, 2);
  SendMessageA(GetParent(slider), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
               reinterpret_cast<LPARAM>(slider));
  ASSERT_EQ(recorder_.boxes.size(), 1u);
  EXPECT_NE(recorder_.boxes[0].text.find("The result file could not be created."),
            std::string::npos);
  EXPECT_NE(recorder_.boxes[0].text.find("0xEBBB0008"), std::string::npos);
  EXPECT_EQ(recorder_.boxes[0].title, "Quorbix PC Search");
  EXPECT_EQ(recorder_.ended, std::vector<int>{1});
}

TEST_F(MainWindowTest, SearchesThatFindEveryWordGoToTheHistory) {
  Open();
  Search("alpha qqqzz");  // a missing word is not recorded
  EXPECT_EQ(StoredValue(historyKey_, "0"), "<none>");
  EXPECT_TRUE(ListItems(C(kHistoryList)).empty());
  Search("Alpha");
  EXPECT_EQ(StoredValue(historyKey_, "0"), "alpha");
  EXPECT_EQ(StoredValue(historyKey_, "first"), "0");
  EXPECT_EQ(ListItems(C(kHistoryList)), std::vector<std::string>{"Alpha"});

  // After a restart the window lists what the store holds.
  window_.reset();
  Open();
  EXPECT_EQ(ListItems(C(kHistoryList)), std::vector<std::string>{"alpha"});
}

TEST_F(MainWindowTest, HistoryDoubleClickFillsTheQueryAndSwitchesTab) {
  SettingsStore(historyKey_).Write("0", "delta");
  SettingsStore(historyKey_).Write("1", "alpha gamma");
  Open();
  HWND tabs = C(kPageTabs);
  EXPECT_EQ(ListItems(C(kHistoryList)), (std::vector<std::string>{"alpha gamma", "delta"}));
  SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
  NMHDR change = {tabs, static_cast<UINT_PTR>(kPageTabs), static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageA(window_->Handle(), WM_NOTIFY, kPageTabs, reinterpret_cast<LPARAM>(&change));
  EXPECT_EQ(window_->CurrentPage(), 2);
  EXPECT_TRUE(Visible(C(kHistoryPage)));
  EXPECT_FALSE(Visible(C(kSearchPage)));

  SendMessageA(C(kHistoryList), LB_SETCURSEL, 1, 0);
  Notify(C(kHistoryList), LBN_DBLCLK);
  EXPECT_EQ(Query(), "delta");
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(window_->CurrentPage(), 1);
  EXPECT_TRUE(Visible(C(kSearchPage)));
  EXPECT_FALSE(Visible(C(kHistoryPage)));
  // The search runs, as the hint above the list says.
  EXPECT_NE(ViewText().find("Documents found : 5"), std::string::npos) << ViewText();
  EXPECT_TRUE(recorder_.boxes.empty());
}

// The keyboard reaches the history: Ctrl+Tab goes to the other page, Alt+O and Alt+W choose
// one, and Enter on a selected proposal takes it.
TEST_F(MainWindowTest, TheKeyboardReachesThePagesAndTakesAProposal) {
  SettingsStore(historyKey_).Write("0", "delta");
  Open();
  HWND tabs = C(kPageTabs);
  auto keyDown = [&](HWND to, WPARAM key, bool control) {
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(state);
    MSG msg = {to, WM_KEYDOWN, key, 1, 0, {0, 0}};
    const bool used = window_->PreTranslateMessage(msg);
    state[VK_CONTROL] = 0;
    SetKeyboardState(state);
    Pump();
    return used;
  };
  EXPECT_TRUE(keyDown(C(kQueryBox), VK_TAB, true));
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(Visible(C(kHistoryPage)));
  EXPECT_EQ(GetFocus(), C(kHistoryList));
  EXPECT_TRUE(keyDown(C(kHistoryList), VK_TAB, true));
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(GetFocus(), C(kQueryBox));
  EXPECT_FALSE(keyDown(C(kQueryBox), VK_TAB, false));  // plain Tab is the dialog manager's

  for (const auto& key : {std::make_pair('o', 1), std::make_pair('W', 0), std::make_pair('O', 1)}) {
    MSG alt = {C(kQueryBox), WM_SYSCHAR, static_cast<WPARAM>(key.first), 1 << 29, 0, {0, 0}};
    EXPECT_TRUE(window_->PreTranslateMessage(alt));
    Pump();
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), key.second) << key.first;
    EXPECT_EQ(window_->CurrentPage(), key.second + 1) << key.first;
  }
  char text[32] = {};
  TCITEMA item = {};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  SendMessageA(tabs, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(text, "Hist&ory");
  // Enter on a history entry runs it, as a double-click does.
  HWND history = C(kHistoryList);
  SendMessageA(history, LB_SETCURSEL, 0, 0);  // "delta"
  EXPECT_TRUE(keyDown(history, VK_RETURN, false));
  EXPECT_EQ(Query(), "delta");
  EXPECT_EQ(window_->CurrentPage(), 1);
  EXPECT_NE(ViewText().find("Documents found : 5"), std::string::npos);

  MSG altW = {C(kHistoryList), WM_SYSCHAR, 'w', 1 << 29, 0, {0, 0}};
  EXPECT_TRUE(window_->PreTranslateMessage(altW));
  Search("zeta betx");
  HWND list = C(kProposalList);
  EXPECT_FALSE(keyDown(list, VK_RETURN, false));  // nothing selected yet
  SendMessageA(list, LB_SETCURSEL, 1, 0);  // "betamax"
  EXPECT_TRUE(keyDown(list, VK_RETURN, false));
  EXPECT_EQ(Query(), "zeta betamax");
  EXPECT_NE(ViewText().find("Documents found : 1"), std::string::npos);
}

TEST_F(MainWindowTest, SuggestsWordsForTheMissingOne) {
  Open();
  Search("alpha betx");
  EXPECT_TRUE(Visible(C(kSuggestionFrame)));
  EXPECT_EQ(ui::WindowText(C(kMissingWordLabel)), "Unable to find: 'betx'");
  EXPECT_EQ(ui::WindowText(C(kTryWordLabel)),
            "Doubleclick on one of the words listed below to replace 'betx'");
  EXPECT_TRUE(Visible(C(kTryWordLabel)));
  EXPECT_TRUE(Visible(C(kProposalList)));
  EXPECT_EQ(ListItems(C(kProposalList)), (std::vector<std::string>{"bet", "betamax", "Betaware"}));
  EXPECT_TRUE(ListItems(C(kHistoryList)).empty());

  Search("Be");  // shorter than three characters: the whole word is the prefix
  EXPECT_EQ(ui::WindowText(C(kMissingWordLabel)), "Unable to find: 'Be'");
  EXPECT_EQ(ListItems(C(kProposalList)),
            (std::vector<std::string>{"beach", "bet", "betamax", "Betaware"}));

  Search("alpha qqqzz");
  EXPECT_TRUE(Visible(C(kSuggestionFrame)));
  EXPECT_TRUE(Visible(C(kMissingWordLabel)));
  EXPECT_EQ(ui::WindowText(C(kMissingWordLabel)), "Unable to find: 'qqqzz'");
  EXPECT_FALSE(Visible(C(kTryWordLabel)));
  EXPECT_FALSE(Visible(C(kProposalList)));
  EXPECT_EQ(WidthPixels(window_->Handle()), ui::TwipsToPixels(window_->Handle(), 4400));
}

RECT PlaceIn(HWND window, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The result view and the slider take the room of a larger or maximised window; the window
// does not become smaller than its first size, at which they keep theirs.
TEST_F(MainWindowTest, TheResultsFollowTheWindowsSize) {
  Open();
  Search("alpha");
  HWND window = window_->Handle();
  HWND view = C(kResultView);
  HWND slider = C(kResultSlider);
  const int width = WidthPixels(window);
  const int height = HeightPixels(window);
  const RECT view0 = PlaceIn(window, view);
  const RECT slider0 = PlaceIn(window, slider);
  RECT client;
  GetClientRect(window, &client);
  const RECT frame0 = PlaceIn(window, C(kResultFrame));
  const SIZE margin = {client.right - frame0.right, client.bottom - frame0.bottom};
  auto resize = [&](int cx, int cy) {
    SetWindowPos(window, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
  };
  resize(width + 200, height + 100);
  RECT r = PlaceIn(window, view);
  EXPECT_EQ(r.right - r.left, view0.right - view0.left + 200);
  EXPECT_EQ(r.bottom - r.top, view0.bottom - view0.top + 100);
  EXPECT_EQ(r.left, view0.left);
  r = PlaceIn(window, slider);
  EXPECT_EQ(r.top, slider0.top + 100);
  EXPECT_EQ(r.right - r.left, slider0.right - slider0.left + 200);
  EXPECT_TRUE(Visible(slider));

  ShowWindow(window, SW_MAXIMIZE);
  Pump();
  GetClientRect(window, &client);
  r = PlaceIn(window, C(kResultFrame));
  EXPECT_GT(client.right, width);
  EXPECT_EQ(client.right - r.right, margin.cx);
  EXPECT_EQ(client.bottom - r.bottom, margin.cy);
  ShowWindow(window, SW_RESTORE);
  Pump();

  for (const SIZE small : {SIZE{width, height}, SIZE{100, 100}}) {
    resize(small.cx, small.cy);
    EXPECT_GE(WidthPixels(window), ui::TwipsToPixels(window_->Handle(), 4400));
    EXPECT_GE(HeightPixels(window), ui::TwipsToPixels(window_->Handle(), 8500));
    r = PlaceIn(window, view);
    EXPECT_EQ(r.right - r.left, view0.right - view0.left);
    EXPECT_EQ(r.bottom - r.top, view0.bottom - view0.top);
    EXPECT_EQ(PlaceIn(window, slider).top, slider0.top);
  }
}

// The pixels of control's client area at points that differ from colour, as "x,y" pairs.
std::vector<std::string> PixelsNotOf(HWND control, const std::vector<POINT>& points,
                                     COLORREF colour) {
  std::vector<std::string> differing;
  HDC dc = GetDC(control);
  for (const POINT& at : points) {
    if (GetPixel(dc, at.x, at.y) != colour) {
      differing.push_back(std::to_string(at.x) + "," + std::to_string(at.y));
    }
  }
  ReleaseDC(control, dc);
  return differing;
}

// A grown results frame draws its border at its new edges only: where the old right and
// bottom edges ran beside the view, the face colour shows (the frame is painted whole).
TEST_F(MainWindowTest, AGrownResultFrameLeavesNoPieceOfItsOldBorder) {
  Open();
  Search("alpha");
  HWND window = window_->Handle();
  HWND frame = C(kResultFrame);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  RECT before;
  GetClientRect(frame, &before);
  const RECT view = PlaceIn(frame, C(kResultView));
  std::vector<POINT> oldEdges;
  // The old right edge between the caption's line and the view's top, and the old bottom
  // edge left of the view: the parts that no control covers once the frame has grown.
  for (int y = view.top / 2 + 2; y < view.top; ++y) {
    oldEdges.push_back({before.right - 1, y});
    oldEdges.push_back({before.right - 2, y});
  }
  for (int x = 3; x < view.left; ++x) {
    oldEdges.push_back({x, before.bottom - 1});
    oldEdges.push_back({x, before.bottom - 2});
  }
  SetWindowPos(window, nullptr, 0, 0, WidthPixels(window) + 200, HeightPixels(window) + 100,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  UpdateWindow(window);
  RECT after;
  GetClientRect(frame, &after);
  ASSERT_GT(after.right, before.right + 100);
  ASSERT_GT(after.bottom, before.bottom + 50);
  EXPECT_EQ(PixelsNotOf(frame, oldEdges, GetSysColor(COLOR_BTNFACE)), std::vector<std::string>());
}

// Moved to a monitor of another scale, the window takes the rectangle the system suggests,
// its controls and fonts take that scale and the result view is zoomed to it; moved back, it
// is as it was.
TEST_F(MainWindowTest, ADpiChangeLaysTheWindowOutForTheNewScale) {
  Open();
  Search("alpha");
  HWND window = window_->Handle();
  const int dpi = ui::WindowDpi(window);
  const MainControl scaled[] = {kBanner,   kPageTabs,   kQueryBox,  kSearchButton,
                                kResultFrame, kResultView, kResultSlider, kSliderHint};
  std::vector<RECT> before;
  for (MainControl id : scaled) before.push_back(PlaceIn(window, C(id)));
  const int queryFont = ShownFontHeight(C(kQueryBox));
  const int hintFont = ShownFontHeight(C(kSliderHint));
  const LRESULT thumb = SendMessageA(C(kResultSlider), TBM_GETTHUMBLENGTH, 0, 0);
  RECT outer;
  GetWindowRect(window, &outer);

  for (const int newDpi : {dpi * 3 / 2, dpi * 5 / 4}) {
    SCOPED_TRACE(newDpi);
    const RECT suggested = SendDpiChange(window, newDpi);
    RECT now;
    GetWindowRect(window, &now);
    EXPECT_TRUE(EqualRect(&now, &suggested));
    EXPECT_EQ(ui::WindowDpi(C(kQueryBox)), newDpi);
    for (size_t i = 0; i < before.size(); ++i) {
      SCOPED_TRACE(scaled[i]);
      const RECT r = PlaceIn(window, C(scaled[i]));
      EXPECT_NEAR(r.left, MulDiv(before[i].left, newDpi, dpi), 1);
      EXPECT_NEAR(r.top, MulDiv(before[i].top, newDpi, dpi), 1);
      EXPECT_NEAR(r.right - r.left, MulDiv(before[i].right - before[i].left, newDpi, dpi), 2);
      EXPECT_NEAR(r.bottom - r.top, MulDiv(before[i].bottom - before[i].top, newDpi, dpi), 2);
    }
    EXPECT_NEAR(SendMessageA(C(kResultSlider), TBM_GETTHUMBLENGTH, 0, 0),
                MulDiv(static_cast<int>(thumb), newDpi, dpi), 1);
    // Eight points at the new scale.
    EXPECT_NEAR(-ShownFontHeight(C(kQueryBox)), 8.0 * newDpi / 72, 1);
    EXPECT_LT(ShownFontHeight(C(kSliderHint)), hintFont);  // taller characters
    WPARAM numerator = 0;
    LPARAM denominator = 0;
    SendMessageA(C(kResultView), EM_GETZOOM, reinterpret_cast<WPARAM>(&numerator),
                 reinterpret_cast<LPARAM>(&denominator));
    EXPECT_EQ(static_cast<int>(numerator) * ui::SystemDpi(), newDpi * static_cast<int>(denominator));
    MINMAXINFO limits = {};
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, ui::TwipsAtDpi(4400, newDpi));
  }

  SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&outer));
  Pump();
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(scaled[i]);
    const RECT r = PlaceIn(window, C(scaled[i]));
    EXPECT_TRUE(EqualRect(&r, &before[i]));  // no rounding adds up
  }
  EXPECT_EQ(ShownFontHeight(C(kQueryBox)), queryFont);
  WPARAM numerator = 1;
  LPARAM denominator = 1;
  SendMessageA(C(kResultView), EM_GETZOOM, reinterpret_cast<WPARAM>(&numerator),
               reinterpret_cast<LPARAM>(&denominator));
  EXPECT_EQ(numerator, 0u);
  // The window's size tells the narrow from the wide layout at every scale: a search over
  // the narrow window widens it.
  SetWindowPos(window, nullptr, 0, 0, ui::TwipsAtDpi(4400, dpi), outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT narrow144 = {0, 0, ui::TwipsAtDpi(4400, dpi * 3 / 2) + 1,
                          MulDiv(outer.bottom - outer.top, 3, 2)};
  SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi * 3 / 2, dpi * 3 / 2),
               reinterpret_cast<LPARAM>(&narrow144));
  Pump();
  Search("gamma");
  EXPECT_EQ(WidthPixels(window), ui::TwipsAtDpi(12100, dpi * 3 / 2));
}

// A search that misses a word takes the last results, and their slider, off the screen.
TEST_F(MainWindowTest, AMissedWordClearsTheLastResults) {
  Open();
  Search("alpha");
  ASSERT_NE(ViewText().find("Documents found : 61"), std::string::npos);
  EXPECT_TRUE(Visible(C(kResultSlider)));
  Search("alpha qqqzz");
  EXPECT_TRUE(Visible(C(kSuggestionFrame)));
  EXPECT_EQ(ViewText(), "");
  EXPECT_FALSE(Visible(C(kResultSlider)));
  EXPECT_FALSE(Visible(C(kSliderHint)));
}

TEST_F(MainWindowTest, DoubleClickedProposalReplacesTheWordAndSearches) {
  Open();
  Search("BETX  qqqzz betx");
  HWND list = C(kProposalList);
  ASSERT_EQ(ListItems(list).size(), 3u);
  SendMessageA(list, LB_SETCURSEL, 0, 0);  // "bet"
  Notify(list, LBN_DBLCLK);
  Pump();
  EXPECT_EQ(Query(), "bet qqqzz bet");
  EXPECT_EQ(ui::WindowText(C(kMissingWordLabel)), "Unable to find: 'qqqzz'");
  EXPECT_FALSE(Visible(list));

  Search("zeta  betx");
  SendMessageA(list, LB_SETCURSEL, 1, 0);  // "betamax"
  Notify(list, LBN_DBLCLK);
  Pump();
  EXPECT_EQ(Query(), "zeta betamax");
  EXPECT_FALSE(Visible(C(kSuggestionFrame)));
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(ui::WindowText(C(kTryWordLabel)), "");
  EXPECT_EQ(ListItems(C(kHistoryList)), std::vector<std::string>{"zeta betamax"});
  EXPECT_NE(ViewText().find("Documents found : 1"), std::string::npos);
}

// The screen position of the first character of the first link in the view.
bool FirstLinkPoint(HWND view, POINT* point, CHARRANGE* range) {
  FINDTEXTEXA find = {};
  find.chrg = {0, -1};
  find.lpstrText = "file://";
  if (SendMessageA(view, EM_FINDTEXTEX, FR_DOWN, reinterpret_cast<LPARAM>(&find)) < 0) return false;
  *range = find.chrgText;
  POINTL at = {};
  // The position is that of the fourth character of the link, moved a few pixels so that the point
  // falls inside the glyph and not on its edge. It is in the view's client coordinates, which is
  // what the mouse messages in Press take.
  SendMessageA(view, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), find.chrgText.cpMin + 3);
  point->x = at.x + 2;
  point->y = at.y + 4;
  return true;
}

void Press(HWND view, UINT down, UINT up, POINT at) {
  // The pointer is moved to the place before the button goes down, in the order a real mouse would
  // produce.
  const LPARAM where = MAKELPARAM(at.x, at.y);
  SendMessageA(view, WM_MOUSEMOVE, 0, where);
  SendMessageA(view, down, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, where);
  SendMessageA(view, up, 0, where);
  Pump();
}

TEST_F(MainWindowTest, LinkPressOpensTheStoredPathOnce) {
  Open();
  Search("delta");
  HWND view = C(kResultView);
  POINT at;
  CHARRANGE range;
  ASSERT_TRUE(FirstLinkPoint(view, &at, &range));

  Press(view, WM_RBUTTONDOWN, WM_RBUTTONUP, at);
  EXPECT_TRUE(recorder_.opened.empty());
  Press(view, WM_LBUTTONDOWN, WM_LBUTTONUP, at);
  ASSERT_EQ(recorder_.opened.size(), 1u);
  // The plain path, as the build stored it: no URL for the shell to take apart.
  const std::string path = recorder_.opened[0];
  EXPECT_EQ(path.rfind(documents_->Path() + "\\doc10", 0), 0u) << path;
  EXPECT_EQ(path.find('/'), std::string::npos) << path;
  EXPECT_EQ(path.substr(path.size() - 4), ".txt") << path;
  EXPECT_TRUE(recorder_.boxes.empty());

  // A document the shell cannot open: one message that names it and says why.
  recorder_.shellResult = ERROR_ACCESS_DENIED;
  Press(view, WM_LBUTTONDOWN, WM_LBUTTONUP, at);
  ASSERT_EQ(recorder_.opened.size(), 2u);
  EXPECT_EQ(recorder_.opened[1], path);
  ASSERT_EQ(recorder_.boxes.size(), 1u);
  EXPECT_EQ(recorder_.boxes[0].text.rfind(path + " could not be opened: ", 0), 0u)
      << recorder_.boxes[0].text;
  EXPECT_TRUE(recorder_.openedWith.empty());

  // No program for the type: the system's "Open with", and only when that cannot be shown,
  // one message.
  recorder_.shellResult = ERROR_NO_ASSOCIATION;
  Press(view, WM_LBUTTONDOWN, WM_LBUTTONUP, at);
  EXPECT_EQ(recorder_.openedWith, std::vector<std::string>{path});
  EXPECT_EQ(recorder_.boxes.size(), 1u);
  recorder_.openWithShown = false;
  Press(view, WM_LBUTTONDOWN, WM_LBUTTONUP, at);
  EXPECT_EQ(recorder_.openedWith.size(), 2u);
  ASSERT_EQ(recorder_.boxes.size(), 2u);
  EXPECT_EQ(recorder_.boxes[1].text, "No program is set to open " + path + ".");
}

// A link whose text does not lead to an existing document of an indexed type opens nothing:
// the planted pair "invoice.exe" and "invoice.exe#.txt", a name with "#" and "%", a folder.
TEST_F(MainWindowTest, OnlyAnExistingDocumentOfAnIndexedTypeIsOpened) {
  Open();
  ScopedTempDir folder;
  ASSERT_TRUE(testing::WriteFileBytes(folder.File("invoice.exe"), "MZ"));
  ASSERT_TRUE(testing::WriteFileBytes(folder.File("invoice.exe#.txt"), "alpha"));
  ASSERT_TRUE(testing::WriteFileBytes(folder.File("100% #1.txt"), "alpha"));
  ASSERT_TRUE(CreateDirectoryA(folder.File("notes.txt").c_str(), nullptr));
  std::string url = folder.Path();
  for (char& c : url) c = c == '\\' ? '/' : c;
  HWND view = C(kResultView);
  const struct {
    const char* name;
    bool opened;
  } cases[] = {
      {"invoice.exe#.txt", true}, {"100% #1.txt", true}, {"invoice.exe", false},
      {"notes.txt", false},       {"gone.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.opened.clear();
    recorder_.boxes.clear();
    SetWindowTextA(view, ("see <file://" + url + "/" + c.name + "> here").c_str());
    POINT at;
    CHARRANGE range;
    ASSERT_TRUE(FirstLinkPoint(view, &at, &range));
    Press(view, WM_LBUTTONDOWN, WM_LBUTTONUP, at);
    if (c.opened) {
      EXPECT_EQ(recorder_.opened, std::vector<std::string>{folder.File(c.name)});
      EXPECT_TRUE(recorder_.boxes.empty());
    } else {
      EXPECT_TRUE(recorder_.opened.empty());
      ASSERT_EQ(recorder_.boxes.size(), 1u);
      EXPECT_NE(recorder_.boxes[0].text.find(folder.File(c.name)), std::string::npos)
          << recorder_.boxes[0].text;
    }
  }
}

// The menu of a link, from the mouse and from the keyboard: Open, the containing folder with
// the document selected, and the path copied.
TEST_F(MainWindowTest, TheLinkMenuOpensShowsAndCopiesTheDocument) {
  Open();
  Search("delta");
  HWND view = C(kResultView);
  POINT at;
  CHARRANGE range;
  ASSERT_TRUE(FirstLinkPoint(view, &at, &range));
  POINT screen = at;
  ClientToScreen(view, &screen);
  const std::vector<std::string> items = {"&Open", "Open containing &folder", "&Copy path"};

  recorder_.menuChoice = kLinkMenuOpen;
  SendMessageA(view, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view), MAKELPARAM(screen.x, screen.y));
  Pump();
  EXPECT_EQ(recorder_.menuItems, items);
  ASSERT_EQ(recorder_.opened.size(), 1u);
  const std::string path = recorder_.opened[0];
  EXPECT_EQ(path.rfind(documents_->Path() + "\\doc10", 0), 0u) << path;

  // From the keyboard, the link that holds the caret.
  recorder_.menuChoice = kLinkMenuFolder;
  CHARRANGE caret = {range.cpMin + 2, range.cpMin + 2};
  SendMessageA(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&caret));
  SendMessageA(view, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view), -1);
  Pump();
  EXPECT_EQ(recorder_.shownInFolder, std::vector<std::string>{path});

  recorder_.menuChoice = kLinkMenuCopy;
  recorder_.menuItems.clear();
  SendMessageA(view, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view), -1);
  Pump();
  EXPECT_EQ(recorder_.menuItems, items);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_TEXT);
  const char* copied = data != nullptr ? static_cast<const char*>(GlobalLock(data)) : nullptr;
  EXPECT_EQ(copied != nullptr ? std::string(copied) : std::string("<none>"), path);
  if (copied != nullptr) GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(recorder_.opened.size(), 1u);

  // Away from every link, no menu.
  recorder_.menuItems.clear();
  caret = {0, 0};
  SendMessageA(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&caret));
  SendMessageA(view, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view), -1);
  Pump();
  EXPECT_TRUE(recorder_.menuItems.empty());
  EXPECT_TRUE(recorder_.boxes.empty());
}

// A key pressed as the user presses it, through the program's dialog manager: the thread's key
// state holds it (and Shift, when asked) while the key-down is handled.
void PressKey(UINT vk, bool shift = false) {
  // Posting a key message alone does not change the thread's key state, and the code that tells
  // Shift+Tab from Tab looks there. The high bit, 0x80, marks a key as held down.
  BYTE state[256];
  GetKeyboardState(state);
  state[vk] = 0x80;
  state[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(state);
  MSG msg = {GetFocus(), WM_KEYDOWN, vk, 1, 0, {0, 0}};
  // The dialog manager gets the message first, as in the program's own loop; only what it leaves
  // is translated and dispatched.
  if (!ui::HandleDialogKeys(&msg)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // Both keys are released again, or the next press would still see Shift held down.
  state[vk] = 0;
  state[VK_SHIFT] = 0;
  SetKeyboardState(state);
  Pump();
}

CHARRANGE SelectionOf(HWND view) {
  // Starts with values no selection has, so a view that does not answer is not mistaken for a
  // caret at position 0.
  CHARRANGE selection = {-1, -1};
  SendMessageA(view, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  return selection;
}

// Tab into the result view selects its first link, Tab and Shift+Tab go from link to link and
// leave the view past the first and the last one, and Enter opens the selected link as a press
// of the mouse does.
TEST_F(MainWindowTest, TheKeyboardMovesBetweenTheLinksAndOpensOne) {
  Open();
  Search("alpha");
  HWND view = C(kResultView);
  const std::vector<ResultLinks::Range> links = MainWindowTestPeer::Links(*window_).Links();
  ASSERT_EQ(links.size(), 20u);
  auto selected = [&](size_t i) {
    const CHARRANGE s = SelectionOf(view);
    return GetFocus() == view && s.cpMin == links[i].min && s.cpMax == links[i].max;
  };
  std::string first;
  ASSERT_EQ(ResultLinks::ReadText(view, links[0].min, links[0].max, &first), S_OK);
  EXPECT_EQ(first.rfind("file://", 0), 0u) << first;
  EXPECT_EQ(first.substr(first.size() - 4), ".txt") << first;

  // Whatever lies between, Tab from the query box comes to the view within a few presses.
  auto tabInto = [&](bool backwards) {
    for (int i = 0; i < 8 && GetFocus() != view; ++i) PressKey(VK_TAB, backwards);
    return GetFocus() == view;
  };
  // Alt+E, the access key of the query box's label, brings the focus there from anywhere.
  SetFocus(view);
  MSG altE = {view, WM_SYSCHAR, 'e', 1 << 29, 0, {0, 0}};
  EXPECT_TRUE(ui::HandleDialogKeys(&altE));
  EXPECT_EQ(GetFocus(), C(kQueryBox));
  ASSERT_TRUE(tabInto(false));
  EXPECT_TRUE(selected(0));
  PressKey(VK_TAB);
  EXPECT_TRUE(selected(1));
  PressKey(VK_TAB, true);
  EXPECT_TRUE(selected(0));
  PressKey(VK_TAB, true);
  EXPECT_NE(GetFocus(), view);
  ASSERT_TRUE(tabInto(false));
  EXPECT_TRUE(selected(0));
  for (size_t i = 1; i < links.size(); ++i) PressKey(VK_TAB);
  EXPECT_TRUE(selected(links.size() - 1));
  PressKey(VK_TAB);
  EXPECT_EQ(GetFocus(), C(kResultSlider));
  ASSERT_TRUE(tabInto(true));
  EXPECT_TRUE(selected(links.size() - 1));
  EXPECT_TRUE(recorder_.opened.empty());

  PressKey(VK_RETURN);
  std::string last;
  ASSERT_EQ(ResultLinks::ReadText(view, links.back().min, links.back().max, &last), S_OK);
  EXPECT_EQ(recorder_.opened, std::vector<std::string>{StoredPathOfLink(last)});
  // The caret inside a link opens it too; outside every link Enter does nothing.
  CHARRANGE caret = {links[3].min + 5, links[3].min + 5};
  SendMessageA(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&caret));
  PressKey(VK_RETURN);
  caret = {0, 0};
  SendMessageA(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&caret));
  PressKey(VK_RETURN);
  ASSERT_EQ(recorder_.opened.size(), 2u);
  std::string fourth;
  ASSERT_EQ(ResultLinks::ReadText(view, links[3].min, links[3].max, &fourth), S_OK);
  EXPECT_EQ(recorder_.opened[1], StoredPathOfLink(fourth));
  EXPECT_TRUE(recorder_.boxes.empty());
}

// The result page keeps its colours, except under a high-contrast theme, where all of its text
// takes the theme's window text colour.
TEST_F(MainWindowTest, HighContrastShowsTheResultPageInTheWindowTextColour) {
  // A page in several colours answers "mixed" for the whole text.
  auto oneAutomaticColour = [&] {
    HWND view = C(kResultView);
    CHARRANGE all = {0, -1};
    SendMessageA(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    CHARFORMAT2A format = {};
    format.cbSize = sizeof(format);
    SendMessageA(view, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return (format.dwMask & CFM_COLOR) != 0 && (format.dwEffects & CFE_AUTOCOLOR) != 0;
  };
  for (bool contrast : {false, true}) {
    SCOPED_TRACE(contrast);
    recorder_.highContrast = contrast;
    Open();
    Search("alpha");
    EXPECT_EQ(oneAutomaticColour(), contrast);
    // Switched while the program runs: the page shown follows at the settings' notice.
    recorder_.highContrast = !contrast;
    SendMessageA(window_->Handle(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    Pump();
    EXPECT_EQ(oneAutomaticColour(), !contrast);
    EXPECT_NE(ViewText().find("Documents found : 61"), std::string::npos);
    window_.reset();
  }
}

TEST_F(MainWindowTest, ShutDownRestoresTheFrameProcedure) {
  Open();
  HWND frame = C(kResultFrame);
  const LONG_PTR classProc = GetClassLongPtrA(frame, GCLP_WNDPROC);
  EXPECT_NE(GetWindowLongPtrA(frame, GWLP_WNDPROC), classProc);
  SendMessageA(window_->Handle(), WM_COMMAND, MAKEWPARAM(kMenuExit, 0), 0);
  EXPECT_EQ(GetWindowLongPtrA(frame, GWLP_WNDPROC), classProc);
  EXPECT_EQ(recorder_.ended, std::vector<int>{0});
  SendMessageA(window_->Handle(), WM_COMMAND, MAKEWPARAM(kMenuExit, 0), 0);  // restores nothing
  EXPECT_EQ(GetWindowLongPtrA(frame, GWLP_WNDPROC), classProc);

  window_.reset();
  Open();
  SendMessageA(window_->Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(GetWindowLongPtrA(C(kResultFrame), GWLP_WNDPROC),
            GetClassLongPtrA(C(kResultFrame), GCLP_WNDPROC));
  EXPECT_EQ(recorder_.ended, (std::vector<int>{0, 0}));
}

TEST_F(MainWindowTest, MenuOpensHelpAtTheWindowsCornerAndTheAboutBox) {
  Open();
  HWND window = window_->Handle();
  window_->MoveTo(40, 30);
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(kMenuHelp, 0), 0);
  Pump();
  HWND help = FindWindowA(nullptr, "Quorbix Helpdesk");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(Visible(help));
  RECT helpPlace, mainPlace;
  GetWindowRect(help, &helpPlace);
  GetWindowRect(window, &mainPlace);
  EXPECT_EQ(helpPlace.left, mainPlace.left);
  EXPECT_EQ(helpPlace.top, mainPlace.top);

  SendMessageA(window, WM_COMMAND, MAKEWPARAM(kMenuAbout, 0), 0);
  Pump();
  HWND about = FindWindowA(nullptr, "About Quorbix PC Search");
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(Visible(about));
  EXPECT_TRUE(window_->IsShown());  // neither is modal
  EXPECT_TRUE(IsWindowEnabled(window));

  // Neither is owned, so the main window can come in front of both.
  EXPECT_EQ(GetWindow(help, GW_OWNER), nullptr);
  EXPECT_EQ(GetWindow(about, GW_OWNER), nullptr);
  BringWindowToTop(window);
  for (HWND above = GetWindow(window, GW_HWNDPREV); above != nullptr;
       above = GetWindow(above, GW_HWNDPREV)) {
    EXPECT_NE(above, help);
    EXPECT_NE(above, about);
  }
}

TEST_F(MainWindowTest, EventSinkReceivesTheBuildProgress) {
  // The builds below save an index, which must not replace the one the other tests of the suite
  // share.
  ScopedIndexDirectory scratchIndex;
  IEngine* engine = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Engine, nullptr, CLSCTX_INPROC_SERVER, IID_IEngine,
                             reinterpret_cast<void**>(&engine)),
            S_OK);
  std::vector<std::pair<DISPID, int32_t>> events;
  EngineEventSink* sink = EngineEventSink::Create([&events](DISPID dispid, int32_t n) {
    events.push_back({dispid, n});
  });
  ASSERT_NE(sink, nullptr);
  // Connects the sink to this engine's events, so it has to happen before the build starts.
  ASSERT_EQ(sink->Advise(engine), S_OK);
  ScopedTempDir two;
  ASSERT_TRUE(testing::WriteFileBytes(two.File("a.txt"), "one"));
  ASSERT_TRUE(testing::WriteFileBytes(two.File("b.txt"), "two"));
  Bstr path(two.Path());
  engine->AddIndexPath(path.get());
  ASSERT_EQ(engine->index(1), S_OK);
  ASSERT_FALSE(events.empty());
  // The count of compiled files is reported as 0 at the start and as 2 at the end. The number
  // found may come at any place in between, so it is searched for instead of being expected at a
  // fixed position.
  EXPECT_EQ(events.front(), std::make_pair(kDispidOnFilesCompiled, 0));
  EXPECT_EQ(events.back(), std::make_pair(kDispidOnFilesCompiled, 2));
  bool foundTwo = false;
  for (const auto& e : events) foundTwo |= e == std::make_pair(kDispidOnFilesFound, 2);
  EXPECT_TRUE(foundTwo);

  // After the connection is cut, a second build with the same engine must leave the list as it is.
  // The sink and the engine are then released separately, since the test holds a reference to
  // each.
  sink->Unadvise();
  const size_t seen = events.size();
  ASSERT_EQ(engine->index(1), S_OK);
  EXPECT_EQ(events.size(), seen);
  sink->Release();
  engine->Release();
}

TEST_F(MainWindowTest, OverLongQueriesAreRefusedWithTheirReason) {
  Open();
  std::string manyWords;
  for (int i = 0; i < 70; ++i) manyWords += "alpha ";
  const struct {
    std::string query;
    const char* says;
  } cases[] = {
      {"alpha " + std::string(300, 'q'), "is too long: it has 300 characters"},
      {std::string(100000, 'z'), "is too long: it has 100000 characters"},
      {manyWords, "The search has 70 words"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    recorder_.boxes.clear();
    Search(c.query);
    ASSERT_EQ(recorder_.boxes.size(), 1u);
    EXPECT_NE(recorder_.boxes[0].text.find(c.says), std::string::npos) << recorder_.boxes[0].text;
    EXPECT_EQ(recorder_.boxes[0].title, "Search error");
    EXPECT_FALSE(Visible(C(kSuggestionFrame)));  // no suggestions for a word nobody typed
    EXPECT_EQ(SendMessageA(C(kProposalList), LB_GETCOUNT, 0, 0), 0);
  }
  EXPECT_TRUE(ListItems(C(kHistoryList)).empty());
  // The longest word the engine can hold still goes to it and is named as missing.
  recorder_.boxes.clear();
  Search(std::string(255, 'q'));
  EXPECT_TRUE(recorder_.boxes.empty());
  EXPECT_EQ(ui::WindowText(C(kMissingWordLabel)), "Unable to find: '" + std::string(255, 'q') + "'");
}

TEST_F(MainWindowTest, ThousandsOfProposalsListTheFirstFewHundredAndCountTheRest) {
  ScopedIndexDirectory ownIndex;
  ScopedTempDir words;
  std::string text;
  for (int i = 0; i < 1200; ++i) text += "pqr" + std::to_string(1000 + i) + " ";
  ASSERT_TRUE(testing::WriteFileBytes(words.File("words.txt"), text));
  ASSERT_EQ(BuildIndex(words.Path()), S_OK);
  Open();
  Search("pqrzz");
  const std::vector<std::string> listed = ListItems(C(kProposalList));
  ASSERT_EQ(listed.size(), 300u);
  EXPECT_EQ(listed.front(), "pqr1000");
  EXPECT_EQ(listed.back(), "pqr1299");
  EXPECT_TRUE(Visible(C(kMoreWordsLabel)));
  EXPECT_EQ(ui::WindowText(C(kMoreWordsLabel)), "... and 900 more words that begin with 'pqr'");

  Search("zzq");  // no proposals: nothing more to count
  EXPECT_FALSE(Visible(C(kMoreWordsLabel)));
  Search("pqrzz");
  Search("pqr1000");  // found: the whole panel goes
  EXPECT_FALSE(Visible(C(kSuggestionFrame)));
  EXPECT_FALSE(Visible(C(kMoreWordsLabel)));
}

TEST_F(MainWindowTest, AFailedPageWriteLeavesTheViewEmpty) {
  Open();
  Search("alpha");
  ASSERT_NE(ViewText().find("Documents found : 61"), std::string::npos);
  // The result file is held open without sharing, so the next page cannot be written.
  HANDLE held = CreateFileW(window_->ResultFile().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Search("delta");
  EXPECT_EQ(ViewText(), "");
  EXPECT_TRUE(recorder_.boxes.empty());
  CloseHandle(held);
}

TEST_F(MainWindowTest, LinkTextComesWholeAtAnyLength) {
  Open();
  HWND view = C(kResultView);
  std::string text = "x ";
  for (int i = 0; text.size() < 700; ++i) text += static_cast<char>('a' + i % 26);
  SetWindowTextA(view, text.c_str());
  for (LONG length : {0, 10, 259, 260, 300, 650}) {
    SCOPED_TRACE(length);
    std::string link;
    ASSERT_EQ(MainWindowTestPeer::LinkText(*window_, view, 2, 2 + length, &link), S_OK);
    EXPECT_EQ(link, text.substr(2, static_cast<size_t>(length)));
  }

  // A pressed link of more than 259 characters is read whole: the message names all of it.
  const std::string path = "C:\\" + std::string(280, 'd') + "\\report.txt";
  SetWindowTextA(view, ("see <file://C:/" + std::string(280, 'd') + "/report.txt> here").c_str());
  POINT at;
  CHARRANGE range;
  ASSERT_TRUE(FirstLinkPoint(view, &at, &range));
  Press(view, WM_LBUTTONDOWN, WM_LBUTTONUP, at);
  EXPECT_TRUE(recorder_.opened.empty());
  ASSERT_EQ(recorder_.boxes.size(), 1u);
  EXPECT_NE(recorder_.boxes[0].text.find(path + " "), std::string::npos);
}

TEST_F(MainWindowTest, PagingControlsAndTheHiddenResultsStayOutOfReach) {
  Open();
  HWND window = window_->Handle();
  // Before any search there is no page to choose, also in a window made wide.
  EXPECT_FALSE(Visible(C(kResultSlider)));
  EXPECT_FALSE(Visible(C(kSliderHint)));
  EXPECT_EQ(HeightPixels(C(kResultView)), ui::TwipsToPixels(window_->Handle(), 7255));
  // Tab in the narrow window stays with the controls in view.
  auto tabReaches = [&](MainControl id) {
    HWND first = C(kQueryBox);
    HWND control = first;
    for (int i = 0; i < 20; ++i) {
      control = GetNextDlgTabItem(window, control, FALSE);
      if (control == C(id)) return true;
      if (control == first || control == nullptr) break;
    }
    return false;
  };
  EXPECT_TRUE(tabReaches(kSearchButton));
  EXPECT_FALSE(tabReaches(kResultView));
  window_->SetWidthTwips(12100);
  EXPECT_FALSE(Visible(C(kResultSlider)));
  EXPECT_FALSE(Visible(C(kSliderHint)));
  EXPECT_TRUE(tabReaches(kResultView));
  EXPECT_FALSE(tabReaches(kResultSlider));  // hidden
  Search("alpha");
  EXPECT_TRUE(Visible(C(kResultSlider)));
  EXPECT_TRUE(tabReaches(kResultSlider));
  window_->SetWidthTwips(4400);
  EXPECT_FALSE(tabReaches(kResultView));
  EXPECT_FALSE(tabReaches(kResultSlider));
}

TEST_F(MainWindowTest, ALinkSetUpThatFailsEndsTheProgram) {
  // Open cannot be used here, because it asserts that Load succeeds.
  window_ = std::make_unique<MainWindow>(recorder_.Platform(), historyKey_);
  // Links already installed elsewhere: the window's own set-up is refused.
  HWND frame =
      CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND view =
      CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, frame, nullptr, nullptr, nullptr);
  // Installs the window's own link object on two plain static windows. Load then finds it already
  // in use, reports the failure and ends the program with code 1.
  ASSERT_TRUE(MainWindowTestPeer::Links(*window_).Install(frame, view, nullptr));
  EXPECT_FALSE(window_->Load());
  ASSERT_EQ(recorder_.boxes.size(), 1u);
  EXPECT_NE(recorder_.boxes[0].text.find("Preparing the result links failed"), std::string::npos)
      << recorder_.boxes[0].text;
  EXPECT_EQ(recorder_.ended, std::vector<int>{1});
  // The links are still installed on the frame, so the window that owns them goes first and the
  // frame after it.
  window_.reset();
  DestroyWindow(frame);
}

TEST_F(MainWindowTest, AFailedBuildKeepsTheProgramRunning) {
  Open();
  {
    // An index folder that cannot be made: the new index cannot be saved.
    ScopedVariable noFolder(IndexLocation::kVariable, "C:\\no\\such\\quorbix\\folder");
    BuildThroughWindow({documents_->Path()});
  }
  EXPECT_TRUE(recorder_.ended.empty());
  EXPECT_TRUE(recorder_.boxes.empty());  // the wizard tells the user
  Search("alpha");                       // over the index that was saved before
  EXPECT_NE(ViewText().find("Documents found : 61"), std::string::npos);
}

// A window that keeps the last progress a build posts to it.
class ProgressWindow : public ui::Window {
 public:
  bool Create() { return CreateTopLevel("QuorbixTestProgress", "", WS_POPUP, 600, 600, nullptr); }
  // -1 means that no progress has arrived, which keeps it apart from a reported count of 0.
  int32_t found = -1;
  int32_t compiled = -1;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The message carries the event's number in wParam and the count in lParam. Everything that is
    // not the number of files found is stored as the number compiled, each time replacing the
    // value before it.
    if (message != BackgroundBuild::kProgressMessage) {
      return ui::Window::HandleMessage(message, wParam, lParam);
    }
    (wParam == static_cast<WPARAM>(kDispidOnFilesFound) ? found : compiled) =
        static_cast<int32_t>(lParam);
    return 0;
  }
};

// While this thread holds the index files' lock the build cannot save its index: StartBuild
// returns and the window goes on with the build unfinished only if the build runs on a
// thread of its own.
class HeldBuildTest : public MainWindowTest {
 protected:
  void StartHeldBuild() {
    for (int i = 0; i < 25; ++i) {
      ASSERT_TRUE(testing::WriteFileBytes(fresh_.File("f" + std::to_string(i) + ".txt"), "kappa"));
    }
    ASSERT_TRUE(progress_.Create());
    Open();
    files_ = std::make_unique<IndexLock>(Env::Default(), scratchIndex_.Location(),
                                         IndexLock::kFiles, 0);
    ASSERT_TRUE(files_->Held());
    ASSERT_EQ(window_->StartBuild(1, {fresh_.Path()}, progress_.Handle()), S_OK);
    Pump();
    EXPECT_TRUE(window_->Building());
  }
  // The build saves and ends; its progress came before its end.
  void LetTheBuildSave() {
    files_.reset();
    PumpUntil([&] { return !window_->Building(); });
    ASSERT_FALSE(window_->Building());
    EXPECT_EQ(25, progress_.found);
    EXPECT_EQ(25, progress_.compiled);
  }
  static LONG SavedDocuments() {
    IEngine* engine = nullptr;
    LONG n = -1;
    if (SUCCEEDED(CoCreateInstance(CLSID_Engine, nullptr, CLSCTX_INPROC_SERVER, IID_IEngine,
                                   reinterpret_cast<void**>(&engine)))) {
      if (FAILED(engine->init(VARIANT_TRUE)) || FAILED(engine->get_NoOfIndexedFiles(&n))) n = -1;
      engine->Release();
    }
    return n;
  }

  // Created anew for each test, so the window starts without an index and the suite's own one is
  // left alone.
  ScopedIndexDirectory scratchIndex_;
  ScopedTempDir fresh_;
  ProgressWindow progress_;
  std::unique_ptr<IndexLock> files_;
};

TEST_F(HeldBuildTest, TheBuildRunsBesideTheWindowAndItsEndLoadsTheNewIndex) {
  StartHeldBuild();
  // The window answers meanwhile, and searches the index it had; no second build starts.
  EXPECT_TRUE(window_->Building());
  // The build already running is left undisturbed; the second request gets an error code and
  // starts nothing.
  EXPECT_EQ(E_ENGINE_BUSY, window_->StartBuild(1, {fresh_.Path()}, progress_.Handle()));
  Search("kappa");
  EXPECT_EQ(recorder_.boxes.size(), 1u);  // nothing is indexed yet
  EXPECT_EQ(recorder_.boxes[0].text, "No documents are indexed. Start indexing now ?");

  LetTheBuildSave();
  Search("kappa");
  EXPECT_NE(ViewText().find("Documents found : 25"), std::string::npos);
  // Still the one box from the search during the build: the end of the build made the window load
  // the new index by itself.
  EXPECT_EQ(recorder_.boxes.size(), 1u);
  EXPECT_TRUE(recorder_.ended.empty());
}

TEST_F(HeldBuildTest, ClosingDuringTheBuildEndsTheProgramOnceTheIndexIsSaved) {
  StartHeldBuild();
  // The build waits for the index files before it begins: a cancel cannot reach it yet. The
  // end of the session waits a few seconds for it, in vain, and says no rather than hang.
  EXPECT_EQ(FALSE, SendMessageA(window_->Handle(), WM_QUERYENDSESSION, 0, 0));
  EXPECT_TRUE(window_->Building());
  SendMessageA(window_->Handle(), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_TRUE(recorder_.ended.empty());
  EXPECT_TRUE(window_->Building());

  LetTheBuildSave();
  EXPECT_EQ(recorder_.ended, std::vector<int>{0});
  EXPECT_EQ(25, SavedDocuments());
  EXPECT_EQ(TRUE, SendMessageA(window_->Handle(), WM_QUERYENDSESSION, 0, 0));
}

// The session ends while the build reads its documents: the build stops at the next one,
// within the few seconds given, and the index saved before stays.
TEST_F(MainWindowTest, TheSessionsEndCancelsTheBuildAndKeepsTheSavedIndex) {
  // Fifty documents of almost the largest size read, hard links to one: they take seconds to
  // read, against the moment between the scan's first report and the cancel.
  ScopedTempDir bulk;
  std::string words;
  while (words.size() < 3 * 1024 * 1024 - 64) words += "omega sigma kappa lambda\r\n";
  ASSERT_TRUE(testing::WriteFileBytes(bulk.File("bulk0.txt"), words));
  for (int i = 1; i < 50; ++i) {
    ASSERT_TRUE(CreateHardLinkA(bulk.File("bulk" + std::to_string(i) + ".txt").c_str(),
                                bulk.File("bulk0.txt").c_str(), nullptr));
  }
  ProgressWindow progress;
  ASSERT_TRUE(progress.Create());
  Open();
  ASSERT_EQ(window_->StartBuild(1, {bulk.Path()}, progress.Handle()), S_OK);
  PumpUntil([&] { return progress.found > 0; });
  ASSERT_GT(progress.found, 0);
  EXPECT_EQ(TRUE, SendMessageA(window_->Handle(), WM_QUERYENDSESSION, 0, 0));
  PumpUntil([&] { return !window_->Building(); });
  EXPECT_FALSE(window_->Building());
  EXPECT_TRUE(recorder_.boxes.empty());
  EXPECT_TRUE(recorder_.ended.empty());
  Search("omega");
  EXPECT_EQ(ViewText().find("Documents found"), std::string::npos);
  Search("alpha");
  EXPECT_NE(ViewText().find("Documents found : 61"), std::string::npos);
}

// A folder where the save must put its marker fails the build, and the engine's own
// description of it, which names the folder, is what the wizard gets to tell the user; the
// next build that succeeds leaves none.
TEST_F(MainWindowTest, AFolderInTheIndexsWayIsNamedForTheWizard) {
  Open();
  ScopedIndexDirectory index;
  // A folder takes the name the save wants for its marker file, so that file cannot be created and
  // the build fails.
  const std::string folder = index.File("Quorbix_save.tmp");
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  BuildThroughWindow({documents_->Path()});
  EXPECT_NE(window_->IndexFailureDetail().find("A folder named " + folder + " is in the way"),
            std::string::npos)
      << window_->IndexFailureDetail();
  // With the folder gone the same build succeeds. The description of the earlier failure has to be
  // cleared, or the wizard would report an error that no longer exists.
  ASSERT_TRUE(RemoveDirectoryA(folder.c_str()));
  BuildThroughWindow({documents_->Path()});
  EXPECT_EQ(window_->IndexFailureDetail(), "");
  EXPECT_TRUE(testing::FileExists(index.File("DictRoot.bin")));
  EXPECT_TRUE(recorder_.ended.empty());
}

}  // namespace
}  // namespace quorbix

#endif  // _WIN32
