// The index wizard's pages, driven in this process with window messages.
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/interface/iengine.h"
#include "engine/platform/hresult.h"
#include "engine/store/index_location.h"
#include "frontend/engine_client/background_build.h"
#include "frontend/engine_client/failure_text.h"
#include "frontend/ui/control_text.h"
#include "frontend/ui/environment.h"
#include "frontend/ui/dpi.h"
#include "frontend/ui/painting.h"
#include "frontend/ui/window.h"
#include "frontend/wizard/areas_page.h"
#include "frontend/wizard/document_types_page.h"
#include "frontend/wizard/drive_list.h"
#include "frontend/wizard/index_wizard.h"
#include "frontend/wizard/summary_page.h"
#include "gtest/gtest.h"
#include "tests/frontend/dpi_change.h"
#include "tests/frontend/pump.h"
#include "tests/support/test_env.h"

namespace quorbix {

// Reaches the wizard's seams: its message box and the drives it lists.
class WizardTestPeer {
 public:
  static void SetMessageBox(IndexWizard& wizard, IndexWizard::MessageBoxFunction show) {
    wizard.showMessage_ = std::move(show);
  }
  static void SetDrives(IndexWizard& wizard, std::vector<DriveInfo> drives) {
    wizard.listDrives_ = [drives] { return drives; };
  }
  static void SetFolderPicker(IndexWizard& wizard, IndexWizard::FolderPicker pick) {
    wizard.pickFolder_ = std::move(pick);
  }
  static HWND TypesPage(const IndexWizard& wizard) { return Handle(wizard.typesPage_.get()); }
  static HWND AreasPage(const IndexWizard& wizard) { return Handle(wizard.areasPage_.get()); }
  static HWND SummaryPage(const IndexWizard& wizard) { return Handle(wizard.summaryPage_.get()); }

 private:
  static HWND Handle(const ui::Window* page) { return page != nullptr ? page->Handle() : nullptr; }
};

namespace {

using Kind = DriveInfo::Kind;

DriveInfo Drive(char letter, Kind kind, const char* volume = "", const char* share = "") {
  DriveInfo drive;
  drive.letter = letter;
  drive.kind = kind;
  drive.volumeName = volume;
  drive.shareName = share;
  return drive;
}

struct Message {
  HWND owner;
  std::string text;
  std::string title;
  UINT flags;
};

// Records what the wizard asks of its host. A started build runs until the test ends it
// with IndexWizard::BuildEnded; meanwhile the test posts its progress as the build would.
class FakeHost : public WizardHost {
 public:
  struct Run {
    int32_t mask;
    std::vector<std::string> roots;
    HWND progressWindow;
  };

  HRESULT StartBuild(int32_t mask, const std::vector<std::string>& roots,
                     HWND progressWindow) override {
    runs.push_back({mask, roots, progressWindow});
    return startResult;
  }
  void WizardClosed(bool focusQuery) override { closed.push_back(focusQuery); }
  bool CancelBuild() override {
    ++cancels;
    return cancelAccepted;
  }
  int cancels = 0;
  bool cancelAccepted = true;
  std::string IndexFailureDetail() const override { return detail; }
  // The folder as an engine of this process tells it.
  std::string IndexFolder() const override {
    IEngine* engine = nullptr;
    if (FAILED(CoCreateInstance(CLSID_Engine, nullptr, CLSCTX_INPROC_SERVER, IID_IEngine,
                                reinterpret_cast<void**>(&engine)))) {
      return "";
    }
    const std::string folder = quorbix::IndexFolder(engine);
    engine->Release();
    return folder;
  }

  BuildOutcome LastBuildOutcome() const override { return outcome; }
  std::string ScanFolder() const override { return scanFolder; }

  std::vector<Run> runs;
  std::vector<bool> closed;
  BuildOutcome outcome;    // what the build that ended did
  std::string scanFolder;  // where the running build's scan is
  HRESULT startResult = S_OK;  // what StartBuild answers
  std::string detail;          // the engine's description of the build's failure
};

void PostProgress(HWND window, DISPID dispid, int32_t number) {
  PostMessageA(window, BackgroundBuild::kProgressMessage, static_cast<WPARAM>(dispid),
               static_cast<LPARAM>(number));
}

std::string Text(HWND page, int id) { return ui::WindowText(GetDlgItem(page, id)); }
bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != 0; }
bool Shown(HWND page) { return IsWindowVisible(page) != 0; }
void Click(HWND page, int id) { SendMessageA(GetDlgItem(page, id), BM_CLICK, 0, 0); }
void CloseBox(HWND page) { SendMessageA(page, WM_SYSCOMMAND, SC_CLOSE, 0); }

// Sets the type boxes; spreadsheets and presentations, and PDF, go with documents unless
// given.
void SetChecks(HWND typesPage, bool documents, bool text, bool html, int sheets = -1,
               int pdf = -1) {
  const std::pair<int, bool> boxes[] = {{DocumentTypesPage::kDocumentsId, documents},
                                        {DocumentTypesPage::kSheetsId,
                                         sheets < 0 ? documents : sheets != 0},
                                        {DocumentTypesPage::kPdfId, pdf < 0 ? documents : pdf != 0},
                                        {DocumentTypesPage::kTextId, text},
                                        {DocumentTypesPage::kHtmlId, html}};
  for (const auto& box : boxes) {
    SendMessageA(GetDlgItem(typesPage, box.first), BM_SETCHECK,
                 box.second ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

bool Checked(HWND typesPage, int id) {
  return SendMessageA(GetDlgItem(typesPage, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

HWND DriveList(HWND areasPage) { return GetDlgItem(areasPage, AreasPage::kDriveListId); }

std::vector<std::string> ListEntries(HWND areasPage) {
  std::vector<std::string> entries;
  HWND list = DriveList(areasPage);
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[512] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    entries.push_back(text);
  }
  return entries;
}

std::vector<int> SelectedIndexes(HWND areasPage) {
  std::vector<int> selected;
  HWND list = DriveList(areasPage);
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
      selected.push_back(static_cast<int>(i));
  }
  return selected;
}

void Select(HWND areasPage, std::initializer_list<int> indexes) {
  HWND list = DriveList(areasPage);
  SendMessageA(list, LB_SETSEL, FALSE, -1);
  for (int i : indexes) SendMessageA(list, LB_SETSEL, TRUE, i);
}

// The machine of the tests: C fixed without a volume name, D fixed named Data, E a CD-ROM,
// Z a network drive of the share S.
class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WizardTestPeer::SetMessageBox(
        wizard_, [this](HWND owner, const char* text, const char* title, UINT flags) {
          messages_.push_back({owner, text, title, flags});
          return IDOK;
        });
    WizardTestPeer::SetDrives(wizard_,
                              {Drive('C', Kind::kFixed), Drive('D', Kind::kFixed, "Data"),
                               Drive('E', Kind::kOther), Drive('Z', Kind::kNetwork, "", "S")});
    ASSERT_TRUE(wizard_.Start());
    types_ = WizardTestPeer::TypesPage(wizard_);
    areas_ = WizardTestPeer::AreasPage(wizard_);
    summary_ = WizardTestPeer::SummaryPage(wizard_);
  }

  // From the document-types page, as left, to the summary page with the given drives.
  void GoToSummary(std::initializer_list<int> drives) {
    Click(types_, WizardPage::kForwardId);
    Select(areas_, drives);
    Click(areas_, WizardPage::kForwardId);
    ASSERT_TRUE(Shown(summary_));
  }

  FakeHost host_;
  IndexWizard wizard_{&host_};
  std::vector<Message> messages_;
  HWND types_ = nullptr;
  HWND areas_ = nullptr;
  HWND summary_ = nullptr;
};

TEST(WizardDriveListTest, EntryTextsAndRoots) {
  const struct {
    DriveInfo drive;
    const char* entry;
    const char* root;
  } cases[] = {
      {Drive('C', Kind::kFixed), "Local Drive (C:)", "C:\\"},
      {Drive('D', Kind::kFixed, "Data"), "Data (D:)", "D:\\"},
      {Drive('Z', Kind::kNetwork, "", "\\\\server\\share"), "\\\\server\\share (Z:)", "Z:\\"},
      {Drive('N', Kind::kNetwork, "ignored", "S"), "S (N:)", "N:\\"},
      {Drive('E', Kind::kOther, "CDROM"), "", ""},
      {Drive('F', Kind::kRemovable), "Removable Drive (F:)", "F:\\"},
      {Drive('G', Kind::kRemovable, "CARD"), "CARD (G:)", "G:\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drive.letter);
    EXPECT_EQ(c.entry, DriveEntryText(c.drive));
    EXPECT_EQ(c.root, RootOfEntry(c.entry));
  }
  EXPECT_EQ("", RootOfEntry(":)"));
}

TEST(WizardDriveListTest, AFolderInsideAnotherAreaIsScannedWithIt) {
  const struct {
    const char* folder;
    const char* area;
    bool inside;
  } cases[] = {
      {"C:\\Docs", "C:\\", true},        {"c:\\docs\\a", "C:\\Docs", true},
      {"C:\\Docs", "C:\\Docs\\", true},  {"C:\\Docs", "C:\\Do", false},
      {"C:\\", "C:\\Docs", false},       {"D:\\Docs", "C:\\", false},
      {"C:\\Docs", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " in " + c.area);
    EXPECT_EQ(c.inside, InsideArea(c.folder, c.area));
  }
  EXPECT_EQ((std::vector<std::string>{"C:\\", "D:\\Data"}),
            DistinctRoots({"C:\\", "C:\\Docs", "D:\\Data", "c:\\docs\\old", "D:\\Data"}));
  EXPECT_EQ((std::vector<std::string>{"C:\\Docs", "C:\\Do"}),
            DistinctRoots({"C:\\Docs", "C:\\Do", "C:\\Docs\\a"}));
  EXPECT_EQ("C:\\Docs", RootOfEntry("C:\\Docs"));
}

TEST(WizardDriveListTest, ListsOnlyFixedAndNetworkDrivesInOrder) {
  const std::vector<std::string> expected = {"Local Drive (C:)", "Data (D:)", "S (Z:)"};
  EXPECT_EQ(expected,
            DriveEntries({Drive('C', Kind::kFixed), Drive('D', Kind::kFixed, "Data"),
                          Drive('E', Kind::kOther), Drive('Z', Kind::kNetwork, "", "S")}));
}

// What the system of the test machine reports: Wine shows its C: drive as a fixed disk.
TEST(WizardDriveListTest, SystemDrivesAgreeWithTheSystem) {
  const std::vector<DriveInfo> drives = SystemDrives();
  const DWORD present = GetLogicalDrives();
  int offered = 0;
  for (size_t i = 0; i < drives.size(); ++i) {
    const char root[] = {drives[i].letter, ':', '\\', '\0'};
    SCOPED_TRACE(root);
    EXPECT_NE(0u, present & (1u << (drives[i].letter - 'A')));
    if (i > 0) {
      EXPECT_LT(drives[i - 1].letter, drives[i].letter);
    }
    const UINT type = GetDriveTypeA(root);
    const bool offer = type == DRIVE_FIXED || type == DRIVE_REMOTE || type == DRIVE_REMOVABLE;
    if (offer) ++offered;
    const std::string entry = DriveEntryText(drives[i]);
    EXPECT_EQ(offer, !entry.empty());
    if (!entry.empty()) {
      EXPECT_EQ(root, RootOfEntry(entry));
    }
  }
  const std::vector<std::string> entries = DriveEntries(drives);
  EXPECT_EQ(offered, static_cast<int>(entries.size()));
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ("C:\\", RootOfEntry(entries.front()));

  // The wizard lists the same drives when nothing replaces its drive source.
  FakeHost host;
  IndexWizard wizard(&host);
  ASSERT_TRUE(wizard.Start());
  EXPECT_EQ(entries, ListEntries(WizardTestPeer::AreasPage(wizard)));
}

TEST(WizardDocumentTypesTest, MaskHasTheBitOfEachCheckedType) {
  EXPECT_EQ(0, DocumentTypeMask(false, false, false, false, false));
  EXPECT_EQ(2, DocumentTypeMask(true, false, false, false, false));
  EXPECT_EQ(8, DocumentTypeMask(false, true, false, false, false));
  EXPECT_EQ(16, DocumentTypeMask(false, false, true, false, false));
  EXPECT_EQ(1, DocumentTypeMask(false, false, false, true, false));
  EXPECT_EQ(4, DocumentTypeMask(false, false, false, false, true));
  EXPECT_EQ(3, DocumentTypeMask(true, false, false, true, false));
  EXPECT_EQ(31, DocumentTypeMask(true, true, true, true, true));
}

TEST(WizardSummaryTextTest, AllTypesAndOneDrive) {
  EXPECT_EQ(
      "The following document type(s) will be indexed:\r\n"
      "Documents (.doc, .docx, .odt, ...)\r\n"
      "Spreadsheets and presentations (.xlsx, .pptx, .ods, ...)\r\n"
      "PDF documents (.pdf)\r\n"
      "Text Documents (.txt, .text)\r\n"
      "HTML Documents (.htm, .html)\r\n"
      "\r\n"
      "The following areas will be scanned for the selected document type(s):\r\n"
      "Local Drive (C:)\r\n"
      "\r\n"
      "Press the Start button to start indexing.\r\n"
      "\r\n"
      "THE FOLLOWING LIMITATIONS APPLY TO THIS VERSION: \r\n"
      "Text documents and web pages larger than 3MB, and other documents larger than 64MB, "
      "will not be indexed, \r\n"
      "Max 5000 documents will be indexed.\r\n"
      "\r\n"
      "CLOSE ALL APPLICATIONS BEFORE YOU CLICK ON THE START BUTTON.\r\n"
      "Password protected word documents will not be indexed unless you approve it.\r\n",
      BuildSummaryText(
          {"Documents (.doc, .docx, .odt, ...)",
           "Spreadsheets and presentations (.xlsx, .pptx, .ods, ...)", "PDF documents (.pdf)",
           "Text Documents (.txt, .text)", "HTML Documents (.htm, .html)"},
          {"Local Drive (C:)"}));
}

// Cancel during the build asks the build to stop, once; its end by the cancel tells no
// failure and leaves the page ready to start again, the index kept.
TEST_F(WizardTest, CancelDuringTheBuildStopsIt) {
  GoToSummary({0});
  Click(summary_, WizardPage::kForwardId);
  ASSERT_EQ(1u, host_.runs.size());
  host_.cancelAccepted = false;  // no build to ask: nothing changes
  Click(summary_, WizardPage::kCancelId);
  EXPECT_EQ(1, host_.cancels);
  EXPECT_TRUE(Enabled(summary_, WizardPage::kCancelId));
  host_.cancelAccepted = true;
  Click(summary_, WizardPage::kCancelId);
  EXPECT_EQ(2, host_.cancels);
  EXPECT_FALSE(Enabled(summary_, WizardPage::kCancelId));
  EXPECT_TRUE(host_.closed.empty());
  EXPECT_TRUE(Shown(summary_));

  wizard_.BuildEnded(E_ABORT);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(SummaryPage::kCancelledCaption, ui::WindowText(summary_));
  EXPECT_EQ("Cancel", Text(summary_, WizardPage::kCancelId));
  for (int id : {WizardPage::kBackId, WizardPage::kForwardId, WizardPage::kCancelId}) {
    EXPECT_TRUE(Enabled(summary_, id)) << id;
  }
  // Not building any more: Cancel leaves the wizard.
  Click(summary_, WizardPage::kCancelId);
  EXPECT_EQ(2, host_.cancels);
  EXPECT_EQ(std::vector<bool>({false}), host_.closed);
}

// While the build runs, the folder its scan is in is shown, shortened in the middle to fit on
// its line; once it has ended, the summary begins with what it indexed and passed over.
TEST_F(WizardTest, TheBuildShowsTheFolderItScansAndEndsWithWhatItDid) {
  SetChecks(types_, false, true, false);
  GoToSummary({0});
  const std::string choices = Text(summary_, SummaryPage::kParamsId);
  const std::string deep = "C:\\" + std::string(60, 'a') + "\\" + std::string(60, 'b') +
                           "\\last folder";
  host_.scanFolder = deep;
  Click(summary_, WizardPage::kForwardId);
  HWND label = GetDlgItem(summary_, SummaryPage::kScanFolderId);
  testing::PumpUntil([&] { return !ui::WindowText(label).empty(); });
  const std::string shown = ui::WindowText(label);
  const std::string lead = SummaryPage::kScanningLead;
  ASSERT_EQ(shown.compare(0, lead.size(), lead), 0) << shown;
  EXPECT_NE(shown.find("..."), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 12), "\\last folder") << shown;
  EXPECT_EQ(shown.compare(lead.size(), 3, "C:\\"), 0) << shown;
  RECT client;
  ASSERT_TRUE(GetClientRect(label, &client));
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)));
  SIZE extent = {};
  GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  EXPECT_LE(extent.cx, client.right) << shown;
  // A folder that fits is shown whole; the next one replaces it.
  host_.scanFolder = "C:\\docs";
  testing::PumpUntil([&] { return ui::WindowText(label) != shown; });
  EXPECT_EQ(ui::WindowText(label), lead + "C:\\docs");

  host_.outcome.indexed = 5000;
  host_.outcome.passedOver[BuildOutcome::kOverLimit] = 9949;
  host_.outcome.passedOver[BuildOutcome::kTooLarge] = 12;
  wizard_.BuildEnded(S_OK);
  EXPECT_EQ(ui::WindowText(label), "");
  const std::string separator = UserThousandsSeparator();
  EXPECT_EQ(Text(summary_, SummaryPage::kParamsId),
            BuildOutcomeText(host_.outcome, separator) + "\r\n" + choices);
  const std::string first = "Indexed: 5" + separator + "000 documents.\r\n";
  EXPECT_EQ(Text(summary_, SummaryPage::kParamsId).compare(0, first.size(), first), 0);

  // A cancelled build tells nothing of what it did: the summary stays the choices.
  ASSERT_TRUE(wizard_.Start());
  GoToSummary({0});
  const std::string allChoices = Text(summary_, SummaryPage::kParamsId);
  Click(summary_, WizardPage::kForwardId);
  wizard_.BuildEnded(E_ABORT);
  EXPECT_EQ(Text(summary_, SummaryPage::kParamsId), allChoices);
  EXPECT_EQ(SummaryPage::kCancelledCaption, ui::WindowText(summary_));
}

// "Add folder..." adds the folder the picker gives, selected; the summary names it, and a
// folder inside a chosen drive is noted and scanned once, with the drive.
TEST_F(WizardTest, AddedFoldersAreScannedOnce) {
  std::vector<std::string> picks = {"", "C:\\Docs", "D:\\Letters", "C:\\Docs"};
  size_t asked = 0;
  WizardTestPeer::SetFolderPicker(wizard_, [&](HWND owner) {
    EXPECT_EQ(areas_, owner);
    return asked < picks.size() ? picks[asked++] : std::string();
  });
  Click(types_, WizardPage::kForwardId);
  EXPECT_EQ("&Add folder...", Text(areas_, AreasPage::kAddFolderId));
  HWND list = DriveList(areas_);
  const LRESULT drives = SendMessageA(list, LB_GETCOUNT, 0, 0);
  Click(areas_, AreasPage::kAddFolderId);  // the picker cancelled
  EXPECT_EQ(drives, SendMessageA(list, LB_GETCOUNT, 0, 0));
  EXPECT_EQ(0, SendMessageA(list, LB_GETSELCOUNT, 0, 0));
  for (int i = 0; i < 3; ++i) Click(areas_, AreasPage::kAddFolderId);
  EXPECT_EQ(4u, asked);
  EXPECT_EQ(drives + 2, SendMessageA(list, LB_GETCOUNT, 0, 0));  // the same folder once
  EXPECT_EQ(2, SendMessageA(list, LB_GETSELCOUNT, 0, 0));
  SendMessageA(list, LB_SETSEL, TRUE, 0);  // Local Drive (C:)
  Click(areas_, WizardPage::kForwardId);
  ASSERT_TRUE(Shown(summary_));
  const std::string text = Text(summary_, SummaryPage::kParamsId);
  EXPECT_NE(std::string::npos, text.find("Local Drive (C:)\r\n")) << text;
  EXPECT_NE(std::string::npos, text.find("C:\\Docs  (inside another area: scanned with it)\r\n"))
      << text;
  EXPECT_NE(std::string::npos, text.find("D:\\Letters\r\n")) << text;
  Click(summary_, WizardPage::kForwardId);
  ASSERT_EQ(1u, host_.runs.size());
  EXPECT_EQ((std::vector<std::string>{"C:\\", "D:\\Letters"}), host_.runs[0].roots);
}

TEST_F(WizardTest, PagesShowTheirCaptionsAndControls) {
  const struct {
    HWND page;
    int id;
    const char* text;
  } cases[] = {
      {types_, 0, "Create Index"},
      {types_, DocumentTypesPage::kHeadingId, "Create index"},
      {types_, DocumentTypesPage::kIntroId, "Check document type to include in your searchindex."},
      {types_, DocumentTypesPage::kSelectFrameId, " Select document types "},
      {types_, DocumentTypesPage::kDocumentsId, "&Documents (.doc, .docx, .odt, ...)"},
      {types_, DocumentTypesPage::kSheetsId,
       "&Spreadsheets and presentations (.xlsx, .pptx, .ods, ...)"},
      {types_, DocumentTypesPage::kPdfId, "&PDF documents (.pdf)"},
      {types_, DocumentTypesPage::kTextId, "&Text Documents (.txt, .text)"},
      {types_, DocumentTypesPage::kHtmlId, "&HTML Documents (.htm, .html)"},
      {types_, DocumentTypesPage::kWarningFrameId, " Warning "},
      {types_, DocumentTypesPage::kWarningId,
       "Documents are read without Microsoft Word, except password protected .doc documents "
       "and those of Word 6.0 and 95, which need Word installed. Password protected .docx, "
       ".xlsx, .pptx, OpenDocument and PDF files are not indexed."},
      {types_, WizardPage::kBackId, "< &Back"},
      {types_, WizardPage::kForwardId, "&Next >"},
      {types_, WizardPage::kCancelId, "Cancel"},
      {areas_, 0, "Select folders to indexing"},
      {areas_, AreasPage::kHeadingId, "Create index"},
      {areas_, AreasPage::kAreaFrameId, " Choose index area "},
      {areas_, AreasPage::kSelectHintId, "Select one or more drives to include in the index. "},
      {areas_, AreasPage::kHowToHintId,
       "Selection is done by clicking on the drives in the list below. Use \"click and drag\" "
       "or hold the shift or control key down to do multiple selection."},
      {areas_, WizardPage::kBackId, "< &Back"},
      {areas_, WizardPage::kForwardId, "&Next >"},
      {areas_, WizardPage::kCancelId, "Cancel"},
      {summary_, 0, "Quorbix ready to index"},
      {summary_, SummaryPage::kHeadingId, "Indexing parameters selected"},
      {summary_, SummaryPage::kStatisticsId, "Statistics"},
      {summary_, SummaryPage::kFoundLabelId, "Number of documents found so far:"},
      {summary_, SummaryPage::kFoundFilesId, "0"},
      {summary_, SummaryPage::kCompiledLabelId, "Number of documents indexed so far:"},
      {summary_, SummaryPage::kCompiledFilesId, "0"},
      {summary_, WizardPage::kBackId, "< &Back"},
      {summary_, WizardPage::kForwardId, "&Start"},
      {summary_, WizardPage::kCancelId, "Cancel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    HWND window = c.id == 0 ? c.page : GetDlgItem(c.page, c.id);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(c.text, ui::WindowText(window));
    EXPECT_TRUE(IsWindowVisible(window) || !Shown(c.page));
  }
  EXPECT_NE(0, GetWindowLongA(DriveList(areas_), GWL_STYLE) & LBS_EXTENDEDSEL);
  const LONG params = GetWindowLongA(GetDlgItem(summary_, SummaryPage::kParamsId), GWL_STYLE);
  EXPECT_EQ(ES_MULTILINE | ES_READONLY, params & (ES_MULTILINE | ES_READONLY));
  EXPECT_NE(0, GetWindowLongA(types_, GWL_STYLE) & WS_SYSMENU);
}

TEST_F(WizardTest, StartChecksAllTypesAndListsDrivesWithoutSelection) {
  EXPECT_TRUE(Shown(types_));
  EXPECT_FALSE(Shown(areas_));
  EXPECT_FALSE(Shown(summary_));
  for (int id :
       {DocumentTypesPage::kDocumentsId, DocumentTypesPage::kSheetsId, DocumentTypesPage::kPdfId,
        DocumentTypesPage::kTextId, DocumentTypesPage::kHtmlId}) {
    EXPECT_TRUE(Checked(types_, id));
  }
  const std::vector<std::string> expected = {"Local Drive (C:)", "Data (D:)", "S (Z:)"};
  EXPECT_EQ(expected, ListEntries(areas_));
  EXPECT_TRUE(SelectedIndexes(areas_).empty());

  // A second run starts afresh, whatever the first left.
  SetChecks(types_, false, true, false);
  GoToSummary({1});
  ASSERT_TRUE(wizard_.Start());
  EXPECT_TRUE(Shown(types_));
  EXPECT_FALSE(Shown(summary_));
  EXPECT_TRUE(Checked(types_, DocumentTypesPage::kDocumentsId));
  EXPECT_TRUE(Checked(types_, DocumentTypesPage::kHtmlId));
  EXPECT_EQ(expected, ListEntries(areas_));
  EXPECT_TRUE(SelectedIndexes(areas_).empty());
}

TEST_F(WizardTest, DocumentTypesNextSetsTheMaskOrAsksForAType) {
  const struct {
    bool documents, sheets, pdf, text, html;
    int32_t mask;  // 0: refused
  } cases[] = {
      {true, true, true, true, true, 31},
      {false, false, false, false, true, 4},
      {false, true, false, false, false, 8},
      {false, false, true, false, false, 16},
      {false, false, false, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    ASSERT_TRUE(wizard_.Start());
    messages_.clear();
    SetChecks(types_, c.documents, c.text, c.html, c.sheets, c.pdf);
    Click(types_, WizardPage::kForwardId);
    EXPECT_EQ(c.mask, wizard_.SelectedDocumentTypes());
    EXPECT_EQ(c.mask == 0, Shown(types_));
    EXPECT_EQ(c.mask != 0, Shown(areas_));
    if (c.mask != 0) {
      EXPECT_TRUE(messages_.empty());
      continue;
    }
    ASSERT_EQ(1u, messages_.size());
    EXPECT_EQ("Please select at least one document type for indexing", messages_[0].text);
    EXPECT_EQ("Quorbix PC Search", messages_[0].title);
    EXPECT_EQ(static_cast<UINT>(MB_OK), messages_[0].flags);
    EXPECT_EQ(types_, messages_[0].owner);
  }
  EXPECT_TRUE(host_.closed.empty());
}

TEST_F(WizardTest, AreasNextAsksForADrive) {
  Click(types_, WizardPage::kForwardId);
  ASSERT_TRUE(Shown(areas_));
  Click(areas_, WizardPage::kForwardId);
  EXPECT_TRUE(Shown(areas_));
  EXPECT_FALSE(Shown(summary_));
  ASSERT_EQ(1u, messages_.size());
  EXPECT_EQ("Please select at least one area for indexing", messages_[0].text);
  EXPECT_EQ("Quorbix PC Search", messages_[0].title);
  EXPECT_EQ(static_cast<UINT>(MB_OK), messages_[0].flags);
  EXPECT_EQ(areas_, messages_[0].owner);
}

TEST_F(WizardTest, StartRunsTheBuildOverTheSelectedDrivesAndFinishes) {
  SetChecks(types_, false, true, true);
  GoToSummary({0, 2});
  EXPECT_FALSE(Shown(areas_));
  EXPECT_EQ(
      "The following document type(s) will be indexed:\r\n"
      "Text Documents (.txt, .text)\r\n"
      "HTML Documents (.htm, .html)\r\n"
      "\r\n"
      "The following areas will be scanned for the selected document type(s):\r\n"
      "Local Drive (C:)\r\n"
      "S (Z:)\r\n"
      "\r\n"
      "Press the Start button to start indexing.\r\n"
      "\r\n"
      "THE FOLLOWING LIMITATIONS APPLY TO THIS VERSION: \r\n"
      "Text documents and web pages larger than 3MB, and other documents larger than 64MB, "
      "will not be indexed, \r\n"
      "Max 5000 documents will be indexed.\r\n"
      "\r\n"
      "CLOSE ALL APPLICATIONS BEFORE YOU CLICK ON THE START BUTTON.\r\n"
      "Password protected word documents will not be indexed unless you approve it.\r\n",
      Text(summary_, SummaryPage::kParamsId));

  Click(summary_, WizardPage::kForwardId);

  // Start returns at once with the build running: the page is building until its end.
  ASSERT_EQ(1u, host_.runs.size());
  EXPECT_EQ(5, host_.runs[0].mask);
  const std::vector<std::string> roots = {"C:\\", "Z:\\"};
  EXPECT_EQ(roots, host_.runs[0].roots);
  EXPECT_EQ(summary_, host_.runs[0].progressWindow);
  for (int id : {WizardPage::kBackId, WizardPage::kForwardId}) {
    EXPECT_FALSE(Enabled(summary_, id)) << id;
  }
  EXPECT_TRUE(Enabled(summary_, WizardPage::kCancelId));  // it stops the build
  PostProgress(summary_, kDispidOnFilesFound, 1234);
  PostProgress(summary_, kDispidOnFilesCompiled, 17);
  testing::Pump();
  EXPECT_EQ("1234", Text(summary_, SummaryPage::kFoundFilesId));
  EXPECT_EQ("17", Text(summary_, SummaryPage::kCompiledFilesId));
  EXPECT_EQ("Cancel", Text(summary_, WizardPage::kCancelId));
  EXPECT_EQ(SummaryPage::kIndexingCaption, ui::WindowText(summary_));
  Click(summary_, WizardPage::kForwardId);  // a second Start is no second build
  EXPECT_EQ(1u, host_.runs.size());

  // The close box during the build: the page stays and says why.
  CloseBox(summary_);
  ASSERT_EQ(1u, messages_.size());
  EXPECT_EQ(SummaryPage::kBuildingMessage, messages_[0].text);
  EXPECT_EQ(summary_, messages_[0].owner);
  EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONINFORMATION), messages_[0].flags);
  EXPECT_TRUE(host_.closed.empty());
  EXPECT_TRUE(Shown(summary_));
  // Asked to close the program meanwhile, the host waits for the build; the page says so.
  wizard_.ShowClosingAfterBuild();
  EXPECT_EQ(SummaryPage::kClosingCaption, ui::WindowText(summary_));

  wizard_.BuildEnded(S_OK);
  EXPECT_TRUE(host_.closed.empty());
  EXPECT_TRUE(Shown(summary_));
  EXPECT_EQ(1u, messages_.size());

  EXPECT_EQ("&Finish", Text(summary_, WizardPage::kCancelId));
  EXPECT_EQ(SummaryPage::kReadyCaption, ui::WindowText(summary_));
  EXPECT_TRUE(Enabled(summary_, WizardPage::kCancelId));
  EXPECT_FALSE(Enabled(summary_, WizardPage::kBackId));
  EXPECT_FALSE(Enabled(summary_, WizardPage::kForwardId));

  Click(summary_, WizardPage::kCancelId);
  EXPECT_EQ(std::vector<bool>({false}), host_.closed);
  EXPECT_FALSE(Shown(summary_));

  // The next run's summary page is ready again.
  ASSERT_TRUE(wizard_.Start());
  GoToSummary({1});
  EXPECT_EQ(SummaryPage::kCaption, ui::WindowText(summary_));
  EXPECT_EQ("Cancel", Text(summary_, WizardPage::kCancelId));
  EXPECT_EQ("0", Text(summary_, SummaryPage::kFoundFilesId));
  EXPECT_EQ("0", Text(summary_, SummaryPage::kCompiledFilesId));
  for (int id : {WizardPage::kBackId, WizardPage::kForwardId, WizardPage::kCancelId}) {
    EXPECT_TRUE(Enabled(summary_, id));
  }
}

TEST_F(WizardTest, BackKeepsTheChoicesAndNextRebuildsTheSummary) {
  SetChecks(types_, true, false, true);
  GoToSummary({0, 2});

  Click(summary_, WizardPage::kBackId);
  EXPECT_TRUE(Shown(areas_));
  EXPECT_FALSE(Shown(summary_));
  EXPECT_EQ(std::vector<int>({0, 2}), SelectedIndexes(areas_));

  Click(areas_, WizardPage::kBackId);
  EXPECT_TRUE(Shown(types_));
  EXPECT_TRUE(Checked(types_, DocumentTypesPage::kDocumentsId));
  EXPECT_FALSE(Checked(types_, DocumentTypesPage::kTextId));
  EXPECT_TRUE(Checked(types_, DocumentTypesPage::kHtmlId));

  SetChecks(types_, false, true, false);
  GoToSummary({1});
  EXPECT_EQ(BuildSummaryText({"Text Documents (.txt, .text)"}, {"Data (D:)"}),
            Text(summary_, SummaryPage::kParamsId));
  Click(summary_, WizardPage::kForwardId);
  ASSERT_EQ(1u, host_.runs.size());
  EXPECT_EQ(1, host_.runs[0].mask);
  EXPECT_EQ(std::vector<std::string>({"D:\\"}), host_.runs[0].roots);
  EXPECT_TRUE(host_.closed.empty());
}

TEST_F(WizardTest, LeavingTheWizardHidesThePageAndTellsTheHost) {
  enum Page { kTypes, kAreas, kSummary };
  enum Way { kBack, kCancel, kClose };
  const struct {
    Page page;
    Way way;
    bool focusQuery;
  } cases[] = {
      {kTypes, kBack, false},   {kTypes, kCancel, false}, {kTypes, kClose, true},
      {kAreas, kCancel, false}, {kAreas, kClose, true},   {kSummary, kCancel, false},
      {kSummary, kClose, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "page " << c.page << " way " << c.way);
    ASSERT_TRUE(wizard_.Start());
    host_.closed.clear();
    HWND page = types_;
    if (c.page != kTypes) {
      Click(types_, WizardPage::kForwardId);
      page = areas_;
    }
    if (c.page == kSummary) {
      Select(areas_, {0});
      Click(areas_, WizardPage::kForwardId);
      page = summary_;
    }
    ASSERT_TRUE(Shown(page));
    if (c.way == kClose) {
      CloseBox(page);
    } else {
      Click(page, c.way == kBack ? WizardPage::kBackId : WizardPage::kCancelId);
    }
    EXPECT_EQ(std::vector<bool>({c.focusQuery}), host_.closed);
    EXPECT_FALSE(Shown(types_));
    EXPECT_FALSE(Shown(areas_));
    EXPECT_FALSE(Shown(summary_));
    EXPECT_TRUE(IsWindow(page));  // the page stays for the next run
  }
  EXPECT_TRUE(host_.runs.empty());
}

TEST_F(WizardTest, FailedBuildIsToldInPlainWordsAndTheWizardStaysReady) {
  testing::ScopedVariable folder(IndexLocation::kVariable, "C:\\Quorbix Test Windows");
  const struct {
    HRESULT result;
    const char* says;
  } cases[] = {
      {E_ENGINE_WRITE, "could not be saved in the folder C:\\Quorbix Test Windows\\."},
      {S_FALSE, "could not be saved in the folder C:\\Quorbix Test Windows\\."},
      {E_ENGINE_BUSY, "Another index build is running"},
      {E_OUTOFMEMORY, "The index could not be built: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    ASSERT_TRUE(wizard_.Start());
    GoToSummary({0});
    messages_.clear();
    Click(summary_, WizardPage::kForwardId);
    EXPECT_TRUE(messages_.empty());  // nothing is told before the build's end
    wizard_.BuildEnded(c.result);
    ASSERT_EQ(1u, messages_.size());
    EXPECT_NE(std::string::npos, messages_[0].text.find(c.says)) << messages_[0].text;
    EXPECT_NE(std::string::npos, messages_[0].text.find("The index you had before is kept."));
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONSTOP), messages_[0].flags);
    EXPECT_EQ(summary_, messages_[0].owner);
    // Never shown as a success: no "Finish", and the user may start again or go back.
    EXPECT_TRUE(Shown(summary_));
    EXPECT_EQ("Cancel", Text(summary_, WizardPage::kCancelId));
    EXPECT_EQ(SummaryPage::kCaption, ui::WindowText(summary_));
    for (int id : {WizardPage::kBackId, WizardPage::kForwardId, WizardPage::kCancelId}) {
      EXPECT_TRUE(Enabled(summary_, id)) << id;
    }
    EXPECT_TRUE(host_.closed.empty());
  }
  EXPECT_NE(std::string::npos, IndexFailureMessage(E_OUTOFMEMORY, "C:\\W\\").find("0x8007000E"));
  {
    // Without the variable the folder named is the user's own, never the Windows folder.
    testing::ScopedVariable unset(IndexLocation::kVariable, nullptr);
    const std::string own = ui::EnvironmentValue("LOCALAPPDATA") + "\\Quorbix PC Search\\";
    EXPECT_EQ(own, host_.IndexFolder());
    EXPECT_NE(std::string::npos,
              IndexFailureMessage(E_ENGINE_WRITE, host_.IndexFolder()).find(own));
  }

  // The engine's own words, naming what stood in its way, replace the guess at why.
  messages_.clear();
  host_.detail = "A folder named C:\\Idx\\DictRoot.bin.new is in the way.";
  Click(summary_, WizardPage::kForwardId);
  wizard_.BuildEnded(E_ENGINE_WRITE);
  ASSERT_EQ(1u, messages_.size());
  EXPECT_NE(std::string::npos,
            messages_[0].text.find("could not be saved in the folder C:\\Quorbix Test "
                                   "Windows\\. A folder named C:\\Idx\\DictRoot.bin.new is "
                                   "in the way.\r\n\r\nThe index you had before is kept."))
      << messages_[0].text;
  EXPECT_EQ(std::string::npos, messages_[0].text.find("cannot be written to"));
  host_.detail.clear();

  // A folder that the code page cannot spell is named with every character, in UTF-8 as the
  // wizard's message boxes take their text.
  {
    testing::ScopedVariable restored(IndexLocation::kVariable, "");
    ASSERT_TRUE(SetEnvironmentVariableW(L"QUORBIX_INDEX_DIR", L"C:\\\u7d22\u5f15"));
    const std::string folder = "C:\\\xE7\xB4\xA2\xE5\xBC\x95\\";
    EXPECT_EQ(folder, host_.IndexFolder());
    messages_.clear();
    Click(summary_, WizardPage::kForwardId);
    wizard_.BuildEnded(E_ENGINE_WRITE);
    ASSERT_EQ(1u, messages_.size());
    EXPECT_NE(std::string::npos, messages_[0].text.find("saved in the folder " + folder + "."))
        << messages_[0].text;
  }

  // A build that cannot even start is told the same way, at once.
  messages_.clear();
  host_.startResult = E_OUTOFMEMORY;
  Click(summary_, WizardPage::kForwardId);
  ASSERT_EQ(1u, messages_.size());
  EXPECT_NE(std::string::npos, messages_[0].text.find("The index could not be built: "));
  EXPECT_TRUE(Enabled(summary_, WizardPage::kForwardId));
  wizard_.BuildEnded(S_OK);  // an end without a running build changes nothing
  EXPECT_EQ("Cancel", Text(summary_, WizardPage::kCancelId));

  // Started again after the failures, the build succeeds and the page finishes.
  messages_.clear();
  host_.startResult = S_OK;
  Click(summary_, WizardPage::kForwardId);
  wizard_.BuildEnded(S_OK);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ("&Finish", Text(summary_, WizardPage::kCancelId));
}

// The controls that Tab visits from the page's first focus, in order, until it comes back.
std::vector<int> TabOrder(HWND page) {
  std::vector<int> order;
  HWND first = GetFocus();
  HWND control = first;
  do {
    order.push_back(GetDlgCtrlID(control));
    control = GetNextDlgTabItem(page, control, FALSE);
  } while (control != nullptr && control != first && order.size() < 20);
  return order;
}

// The button drawn as the page's default one (0 when none is).
int DefaultDrawn(HWND page) {
  for (int id : {WizardPage::kBackId, WizardPage::kForwardId, WizardPage::kCancelId}) {
    if ((GetWindowLongA(GetDlgItem(page, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      return id;
    }
  }
  return 0;
}

void PressKey(WPARAM key) {
  HWND focus = GetFocus();
  PostMessageA(focus, WM_KEYDOWN, key, 1);
  PostMessageA(focus, WM_KEYUP, key, 0xC0000001);
  testing::Pump();
}

TEST_F(WizardTest, EveryPageStartsWithItsFirstControlAndTabsInReadingOrder) {
  using Ids = std::vector<int>;
  constexpr int kBack = WizardPage::kBackId, kForward = WizardPage::kForwardId,
                kCancel = WizardPage::kCancelId;
  testing::Pump();
  ASSERT_EQ(GetDlgItem(types_, DocumentTypesPage::kDocumentsId), GetFocus());
  EXPECT_EQ((Ids{DocumentTypesPage::kDocumentsId, DocumentTypesPage::kSheetsId,
                 DocumentTypesPage::kPdfId, DocumentTypesPage::kTextId, DocumentTypesPage::kHtmlId,
                 kBack, kForward, kCancel}),
            TabOrder(types_));
  EXPECT_EQ(kForward, DefaultDrawn(types_));

  PressKey(VK_RETURN);  // on a check box: the page's Next
  ASSERT_TRUE(Shown(areas_));
  EXPECT_FALSE(Shown(types_));
  ASSERT_EQ(DriveList(areas_), GetFocus());
  EXPECT_EQ((Ids{AreasPage::kDriveListId, AreasPage::kAddFolderId, kBack, kForward, kCancel}), TabOrder(areas_));
  EXPECT_EQ(kForward, DefaultDrawn(areas_));

  PressKey(VK_RETURN);  // nothing selected: the page's own message, and it stays
  ASSERT_EQ(1u, messages_.size());
  EXPECT_EQ("Please select at least one area for indexing", messages_[0].text);
  Select(areas_, {1});
  PressKey(VK_RETURN);
  ASSERT_TRUE(Shown(summary_));
  ASSERT_EQ(GetDlgItem(summary_, kForward), GetFocus());
  EXPECT_EQ((Ids{kForward, kCancel, SummaryPage::kParamsId, kBack}), TabOrder(summary_));
  EXPECT_EQ(kForward, DefaultDrawn(summary_));

  // Enter on a focused button presses that button; Esc is Cancel.
  SetFocus(GetDlgItem(summary_, kBack));
  PressKey(VK_RETURN);
  ASSERT_TRUE(Shown(areas_));
  EXPECT_FALSE(Shown(summary_));
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Shown(areas_));
  EXPECT_EQ(std::vector<bool>({false}), host_.closed);

  // Enter on the finished summary page is Finish.
  ASSERT_TRUE(wizard_.Start());
  GoToSummary({0});
  testing::Pump();
  PressKey(VK_RETURN);
  ASSERT_EQ(1u, host_.runs.size());
  wizard_.BuildEnded(S_OK);
  EXPECT_EQ("&Finish", Text(summary_, WizardPage::kCancelId));
  EXPECT_EQ(GetDlgItem(summary_, kCancel), GetFocus());
  EXPECT_EQ(kCancel, DefaultDrawn(summary_));
  host_.closed.clear();
  SetFocus(summary_);  // on no button: Enter presses the page's primary one
  PressKey(VK_RETURN);
  EXPECT_EQ(std::vector<bool>({false}), host_.closed);
  EXPECT_EQ(1u, host_.runs.size());
}

POINT Corner(HWND page) {
  RECT r;
  GetWindowRect(page, &r);
  return {r.left, r.top};
}

TEST_F(WizardTest, EveryPageShowsWhereThePageBeforeItWas) {
  SetWindowPos(types_, nullptr, 150, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Click(types_, WizardPage::kForwardId);
  EXPECT_EQ(150, Corner(areas_).x);
  EXPECT_EQ(90, Corner(areas_).y);
  SetWindowPos(areas_, nullptr, 210, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Select(areas_, {0});
  Click(areas_, WizardPage::kForwardId);
  EXPECT_EQ(210, Corner(summary_).x);
  EXPECT_EQ(130, Corner(summary_).y);
  Click(summary_, WizardPage::kBackId);
  Click(areas_, WizardPage::kBackId);
  EXPECT_EQ(210, Corner(types_).x);
  EXPECT_EQ(130, Corner(types_).y);
}

// The pixels of the leftmost column of a picture drawn by draw into a white bitmap.
std::vector<COLORREF> FirstColumn(int width, int height,
                                  const std::function<void(const DRAWITEMSTRUCT&)>& draw) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT area = {0, 0, width, height};
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DRAWITEMSTRUCT item = {};
  item.CtlType = ODT_STATIC;
  item.CtlID = WizardPage::kBannerId;
  item.itemAction = ODA_DRAWENTIRE;
  item.hDC = dc;
  item.rcItem = area;
  draw(item);
  std::vector<COLORREF> column;
  for (int y = 0; y < height; ++y) column.push_back(GetPixel(dc, 0, y));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return column;
}

// Each page moved to a monitor of another scale takes the suggested rectangle, and its
// buttons, banner and fonts take the scale.
TEST_F(WizardTest, EveryPageFollowsADpiChange) {
  for (HWND page : {types_, areas_, summary_}) {
    const int dpi = ui::WindowDpi(page);
    const int newDpi = dpi * 3 / 2;
    const RECT suggested = testing::SendDpiChange(page, newDpi);
    RECT now;
    GetWindowRect(page, &now);
    EXPECT_TRUE(EqualRect(&now, &suggested));
    const RECT cancel = testing::PlaceInParent(GetDlgItem(page, WizardPage::kCancelId));
    EXPECT_NEAR(cancel.left, ui::TwipsAtDpi(6075, newDpi), 1);
    EXPECT_NEAR(cancel.right - cancel.left, ui::TwipsAtDpi(1095, newDpi), 2);
    const RECT banner = testing::PlaceInParent(GetDlgItem(page, WizardPage::kBannerId));
    EXPECT_NEAR(banner.bottom - banner.top, ui::TwipsAtDpi(4215, newDpi), 2);
    EXPECT_NEAR(-testing::ShownFontHeight(GetDlgItem(page, WizardPage::kCancelId)),
                8.25 * newDpi / 72, 1);
  }
}

TEST_F(WizardTest, EveryPageDrawsTheProductsBanner) {
  HFONT font = ui::CreateUiFont({"Arial", 16, true}, ui::WindowDpi(types_));
  for (HWND page : {types_, areas_, summary_}) {
    HWND picture = GetDlgItem(page, WizardPage::kBannerId);
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(SS_OWNERDRAW, GetWindowLongA(picture, GWL_STYLE) & SS_TYPEMASK);
    RECT place;
    GetClientRect(picture, &place);
    const std::vector<COLORREF> banner = FirstColumn(
        place.right, place.bottom, [&](const DRAWITEMSTRUCT& item) { ui::DrawBanner(item, font); });
    ASSERT_NE(RGB(255, 255, 255), banner.front());
    EXPECT_EQ(banner, FirstColumn(place.right, place.bottom, [&](const DRAWITEMSTRUCT& item) {
                DRAWITEMSTRUCT sent = item;
                sent.hwndItem = picture;
                SendMessageA(page, WM_DRAWITEM, WizardPage::kBannerId,
                             reinterpret_cast<LPARAM>(&sent));
              }));
  }
  DeleteObject(font);
}

}  // namespace
}  // namespace quorbix
