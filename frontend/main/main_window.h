// The main window "Quorbix PC Search Center": the query box and search button,
// the word suggestions, the search history page, the result view with its page
// slider and link activation, and the menu that opens the index wizard, the help
// window and the about box. It creates the engine at load and owns the search flow;
// paging, history, suggestions and links are parts of their own that it owns.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/interface/iengine.h"
#include "frontend/engine_client/background_build.h"
#include "frontend/help/about_box.h"
#include "frontend/help/help_window.h"
#include "frontend/main/result_links.h"
#include "frontend/main/result_paging.h"
#include "frontend/main/search_history.h"
#include "frontend/main/word_suggestions.h"
#include "frontend/ui/window.h"
#include "frontend/wizard/index_wizard.h"

namespace quorbix {

// Control identifiers of the main window (each unique within the window).
enum MainControl : int {
  kBanner = 100,
  kPageTabs,
  kSearchPage,
  kHistoryPage,
  kSearchFrame,
  kQueryLabel,
  kQueryBox,
  kSearchButton,
  kSuggestionFrame,
  kMissingWordLabel,
  kTryWordLabel,
  kProposalList,
  kHistoryFrame,
  kHistoryHint,
  kHistoryList,
  kResultFrame,
  kResultView,
  kSliderHint,
  kResultSlider,
  kMoreWordsLabel,  // below the proposal list: how many proposals are not listed
};

// Menu bar items, left to right.
enum MainMenu : int { kMenuExit = 200, kMenuIndex, kMenuHelp, kMenuAbout };

// The items of a result link's menu.
enum LinkMenuItem : int { kLinkMenuOpen = 300, kLinkMenuFolder, kLinkMenuCopy };

class MainWindow : public ui::Window, public WizardHost {
 public:
  // What the window asks of the system; tests put recorders in.
  struct Platform {
    // A message box; returns the button pressed (IDOK, IDYES, ...).
    std::function<int(HWND owner, const std::string& text, const char* title, UINT flags)>
        messageBox;
    // The shell's "open" verb on the document at path; 0 on success, else a system error
    // code (ERROR_NO_ASSOCIATION when no program opens its type).
    std::function<DWORD(HWND owner, const std::string& path)> shellOpen;
    // The system's "Open with" choice for path; false when it could not be shown.
    std::function<bool(HWND owner, const std::string& path)> openWith;
    // A folder window on the folder of path with path selected; false on failure.
    std::function<bool(HWND owner, const std::string& path)> showInFolder;
    // Shows menu at screen point at; returns the chosen item's identifier, 0 for none.
    std::function<int(HWND owner, HMENU menu, POINT at)> chooseFromMenu;
    // Ends the program with exitCode.
    std::function<void(int exitCode)> endProgram;
    // Whether a high-contrast theme is on.
    std::function<bool()> highContrast;
  };
  // The system's message box, shell and end of the message loop.
  static Platform SystemPlatform();

  // historyKey: the settings section of the history below HKEY_CURRENT_USER.
  explicit MainWindow(Platform platform = SystemPlatform(),
                      std::string historyKey = kSearchHistoryKey);
  ~MainWindow() override;

  // Start-up: creates the engine and loads the index, creates and lays out the window, fills
  // the history, prepares the result view and shows the window with the focus in the query
  // box. A failure is reported (message box, end of the program) and returns false.
  bool Load();
  // Handles Enter in the query box (the search button is the default button) and on a
  // selected proposal or history entry, Ctrl+Tab and the tabs' access keys; true when msg was consumed. The message loop calls it before dispatching.
  bool PreTranslateMessage(const MSG& msg);

  // True from StartBuild until the build's end has been handled.
  bool Building() const { return build_.Running(); }

  // WizardHost. The build runs on a thread of its own with an engine object of its own;
  // when it ends, this window's engine loads the index that is saved.
  HRESULT StartBuild(int32_t mask, const std::vector<std::string>& roots,
                     HWND progressWindow) override;
  std::string IndexFailureDetail() const override { return build_.FailureDetail(); }
  std::string IndexFolder() const override;
  void WizardClosed(bool focusQuery) override;
  bool CancelBuild() override;
  BuildOutcome LastBuildOutcome() const override { return build_.Outcome(); }
  std::string ScanFolder() const override;

  // How long the end of the session waits for a cancelled build to stop: a few seconds, of
  // the time Windows gives a program before it ends it.
  static constexpr DWORD kSessionEndWaitMs = 4000;

  const std::wstring& TempDir() const { return tempDir_; }
  // The result page's file: one for each running program, so that two never share one.
  std::wstring ResultFile() const {
    return tempDir_ + L"Quorbix_result_" + std::to_wstring(GetCurrentProcessId()) + L".rtf";
  }
  int16_t CurrentPage() const { return currentPage_; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The result view's zoom and the results' layout follow the new DPI.
  void OnDpiChanged(int oldDpi, int newDpi) override;

 private:
  friend class MainWindowTestPeer;  // installs the links before Load, reads link texts

  HRESULT CreateEngine();
  // Tells the user once at start what stands in the way of searching: a code page of
  // double-byte characters, or an index not read because it was built under other word
  // rules (loaded is the engine's init result), with the offer of a new one.
  void ReportStartState(HRESULT loaded);
  // Creates the menu, the fonts and every control of the window; false when one failed.
  bool CreateControls();
  // The parts that work on the controls: paging, history and suggestions.
  void CreateParts();
  void LayOutPages();
  // The results frame, its view and its slider follow the window's size beyond the wide
  // window's; smaller, they keep their sizes (and lie partly beyond the edge).
  void LayOutResults();
  // The search button: offers indexing when nothing is indexed, else RunSearch.
  void SearchClicked();
  // Cleans the query, resolves it and shows the first result page or the suggestions.
  void RunSearch();
  // Has the engine write results first to first + 19 to the result file and shows it.
  HRESULT ShowResultPage(int first);
  // Selects tab (0 the search page, 1 the history) and puts the focus on its first control.
  void SelectPage(int tab);
  // Makes the selected tab's page the visible one.
  void ShowSelectedPage();
  // The text of characters min to max - 1 of the result view: through the engine, or read
  // from the view itself when the range is longer than the engine can return whole.
  HRESULT GetLinkText(HWND view, LONG min, LONG max, std::string* text);
  // Opens the index wizard and hides this window.
  void StartIndex();
  // Restores the results frame's procedure and ends the program; while a build runs, the
  // program ends when the build has saved the index, and the wizard says so meanwhile.
  void ShutDown();
  void OnCommand(int id, int code);
  void OnSliderScroll(int code);
  void OnHistoryDoubleClick();
  void OnProposalDoubleClick();
  void OnLinkPressed(LONG cpMin, LONG cpMax);
  // The menu of a link: open, open the containing folder, copy the path.
  void OnLinkMenu(LONG cpMin, LONG cpMax, POINT at);
  // The stored path of the link in characters min to max - 1 of the result view when it
  // names a document that may be opened; else says why not (or fails) and returns false.
  bool DocumentOfLink(LONG min, LONG max, std::string* path);
  // Opens the document at path with its program, else offers "Open with", else says why.
  void OpenDocument(const std::string& path);  // The background build is over with hr.
  void OnBuildEnded(HRESULT hr);
  // The session ends: a running build is cancelled at its next document and waited for, up
  // to kSessionEndWaitMs, the saved index kept. True when no build runs any more.
  bool EndBuildForSession();
  // The system's settings changed: the page is shown again in the current theme's colours.
  void OnSettingChange();
  void OpenHelp();
  void OpenAbout();
  // Loads the result file into the result view as RTF.
  HRESULT LoadResultFile();
  // The convention for a failure outside the search flow: its description, then the end.
  void Fail(HRESULT hr, const char* operation);
  int Message(const std::string& text, const char* title, UINT flags);
  bool WidthIs(int twips) const;
  // Zooms the result view from the system's DPI, at which it draws, to the window's.
  void ZoomResultView();
  // Tab reaches the result view and its slider only while the results frame is in view.
  void UpdateResultTabStops();

  Platform platform_;
  std::string historyKey_;
  IEngine* engine_ = nullptr;
  BackgroundBuild build_;
  bool closeAfterBuild_ = false;  // ShutDown came while the build ran
  HWND blockingWindow_ = nullptr;  // holds the reason that the session's end waits, during a build
  std::wstring tempDir_;
  std::string indexRefusal_;  // why init did not read the index, when it said so
  int16_t currentPage_ = 0;
  bool ended_ = false;
  bool pageShown_ = false;  // the result view holds a page of the result file
  HWND pages_[2] = {};
  ResultLinks links_;
  std::unique_ptr<ResultPaging> paging_;
  std::unique_ptr<SearchHistory> history_;
  std::unique_ptr<WordSuggestions> suggestions_;
  std::unique_ptr<IndexWizard> wizard_;
  std::unique_ptr<HelpWindow> help_;
  std::unique_ptr<AboutBox> about_;
};

}  // namespace quorbix
