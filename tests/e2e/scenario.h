// The end-to-end walk through quorbix.exe, driven from this separate process as a
// user drives it: real clicks, drags and keys, texts read back from the windows, and a
// screenshot of every window it meets.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/e2e/user_input.h"

namespace quorbix {
namespace e2e {

class Scenario {
 public:
  struct Options {
    std::wstring program;       // quorbix.exe
    std::wstring corpusRoot;    // the test drive's root, e.g. "T:\"
    std::wstring shotsDir;      // where the screenshots go, ending in a backslash
    std::wstring openedRecord;  // the file the test's "open" handler appends to
  };

  explicit Scenario(Options options);

  // Steps 1 to 9 and 12: index through the wizard, search, page, follow a suggestion, open a
  // link by mouse and a result by keyboard, help and about, restart with the history, then
  // a build of some seconds, asked throughout as Windows' hang detection asks, with the
  // wizard's close box and the program's close tried during it, then a build cancelled.
  // Needs the registered engine and an empty corpus drive. True when every check passed.
  bool RunWithEngine();
  // Step 11: the start-up with the engine unregistered. True when every check passed.
  bool RunWithoutEngine();
  // Step 10: each window once, reached by keyboard, at the prefix's DPI or (contrast) in its
  // high-contrast colours: pictures named after tag, no control overlapping another, and in
  // high contrast the help and about texts drawn in the scheme's text colour. Needs the
  // index of RunWithEngine.
  bool RunLook(const std::string& tag, bool contrast);

 private:
  bool DrawsArialWithItsMetrics();
  bool StartAndAcceptIndexOffer();
  bool BuildIndexThroughWizard();
  // Clicks "Add folder..." on the areas page; the system's folder picker that it opens, or
  // null (and a failed check).
  HWND OpenFolderPicker(HWND areas);
  // The picker's Cancel adds no entry to drives, which lists entries.
  bool OpenAndLeaveFolderPicker(HWND areas, HWND drives, size_t entries);
  // The picker's tree, opened down to folder (on the test drive), and its OK add folder to
  // drives, selected beside the drive.
  bool AddFolderThroughPicker(HWND areas, HWND drives, const std::wstring& folder);
  bool WatchBuild(HWND summary);
  bool SearchAndPage();
  bool FollowSuggestion();
  bool OpenResultLink();
  // Maximises the main window with results on view and restores it: the view and the slider
  // grow and shrink back.
  bool MaximiseAndRestore();
  // Clicks the first link of the result page; *record receives what the handler for "open"
  // recorded. False (and a failed check) when the click or the handler did not happen.
  bool ClickFirstLink(std::wstring* link, std::wstring* record);
  // A record's lines joined by " | ", for a check's message.
  static std::string Recorded(const std::wstring& record);
  bool OpenResultByKeyboard();
  bool LookAtMain();
  // Tells the main window of a move to a monitor of another scale and back: it takes the
  // suggested sizes and lays itself out for each.
  bool MoveToAnotherScale();
  bool LookAtHelpAndAbout();
  bool LookAtWizard();
  // Every two visible controls of window that share a parent either lie apart or one within
  // the other, and each lies within its parent's client area.
  bool NothingOverlaps(HWND window, const char* name);
  // Some pixels of control show the scheme's button text colour and most its button face.
  bool DrawnInSystemColours(HWND control, const char* name);
  bool BringMainInFrontOfHelpAndAbout();
  bool RestartAndFindHistory();
  bool AnswerThroughoutABuild();
  bool OpenSummaryByKeyboard(HWND* summary);
  // Checks that the documents of a build to come were added (added, named by what), starts
  // the program and opens the summary by keyboard; *compiled is its indexed counter, null
  // when the page lacks it.
  bool OpenSummaryAfterAdding(bool added, const std::string& what, HWND* summary, HWND* compiled);
  bool FindAfterRestart(const std::wstring& word, int hits);
  // Step 12: a build cancelled during its documents: the page says so and the saved index
  // answers the searches after it.
  bool CancelABuild();
  bool RefuseToStartWithoutEngine();

  // Prints the check and returns ok; a failure also takes a picture of the screen.
  bool Check(bool ok, const std::string& what);
  void Step(int number, const char* title);
  // A picture of window (or the whole screen for null) once the program has painted it, named
  // after the step and numbered in the order taken.
  void Shoot(HWND window, const char* name);

  bool StartProgram();
  // Ends the program through its menu's "Exit" and checks that it ends with exitCode.
  bool ExitThroughMenu(DWORD exitCode);
  HWND WaitForWindow(const wchar_t* caption, DWORD timeoutMs);
  HWND WaitForMessageBox(DWORD timeoutMs);
  // The texts of a message box, joined by line ends.
  std::wstring MessageBoxText(HWND box);
  // Makes window the one that receives the keyboard; false when it does not become so.
  bool MakeForeground(HWND window);
  // The index of the wizard's drive list entry that ends in the test drive's "(T:)", the
  // last such; -1 when there is none.
  int TestDriveEntry(const std::vector<std::wstring>& entries) const;
  // Clicks the middle of control after checking that nothing covers it there.
  bool ClickControl(HWND control);
  // Clicks an edit box and waits until it has the keyboard focus.
  bool ClickToType(HWND box);
  bool ClickListItem(HWND list, int index, bool twice);
  // The screen point where a click meets entry index of list; false when it is out of view.
  static bool ListItemPoint(HWND list, int index, POINT* at);
  // Clicks entry index of an extended-selection list until it is the only one selected,
  // clicking again when a click went astray; false when it never is, with *astray telling
  // what the list shows.
  bool SelectListEntryAlone(HWND list, int index, std::string* astray);
  // What list shows of its selection and what a click at clicked meets, for a check's message.
  static std::string SelectionState(HWND list, int index, POINT clicked);
  // Chooses the top-level menu item at index (0 "Exit" ... 3 "About") with the keyboard.
  bool ChooseMenuItem(HWND window, int index);
  // Empties box and types text into it once focus() has given it the keyboard focus, until
  // the box holds exactly text; false when it does not after a few attempts.
  bool TypeIntoBox(HWND box, const std::wstring& text, const std::function<bool()>& focus);
  // Clicks the query box and types text into it in place of what it held.
  bool ReplaceQuery(const std::wstring& text);
  // Presses Enter in the query box, which holds the focus, and waits for its results in view.
  bool SearchTypedQuery(HWND query, HWND view);
  // The caption and class of window (or of the window in front), for the log.
  static std::string Name(HWND window);
  static std::string ForegroundName();
  bool DragSliderTo(HWND slider, int position);
  // A point of the main window that no other window of the program covers.
  bool FreePointOfMain(POINT* point);
  bool MainIsInFrontOf(HWND other);
  // other is a window of its own: on Windows an owned window stays above its owner.
  bool HasNoOwner(HWND other, const char* name);

  HWND Main() const { return main_; }
  HWND QueryBox() const;
  HWND ResultView() const;
  HWND Slider() const;

  Options options_;
  ProgramRun run_;
  Mouse mouse_;
  HWND main_ = nullptr;
  int step_ = 0;
  int shots_ = 0;
  int documents_ = 0;
  std::string lookTag_;  // the picture names' prefix of RunLook
  bool contrast_ = false;
};

}  // namespace e2e
}  // namespace quorbix
