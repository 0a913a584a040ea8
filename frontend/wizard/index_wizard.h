// The index wizard: the document-types page, the areas page and the summary
// page, each its own window. The main window opens it and runs the build for it, off the
// user interface thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/engine_client/build_outcome.h"
#include "frontend/ui/message_box.h"
#include "frontend/wizard/drive_list.h"

namespace quorbix {

// What the wizard needs from the window that opened it.
class WizardHost {
 public:
  virtual ~WizardHost() = default;
  // Starts building a new index of the document types in mask over roots (such as "C:\"),
  // in order: ResetIndexPath, one AddIndexPath per root, index; returns at once. The
  // build's progress is posted to progressWindow (BackgroundBuild::kProgressMessage), and
  // its end comes back through IndexWizard::BuildEnded. S_OK, or why it did not start.
  virtual HRESULT StartBuild(int32_t mask, const std::vector<std::string>& roots,
                             HWND progressWindow) = 0;
  // The engine's own description of why the build that ended last failed (what stood in
  // its way), in UTF-8, or "" when it gave none.
  virtual std::string IndexFailureDetail() const { return std::string(); }
  // The folder that holds the index, as the engine tells it (see IndexFolder of
  // failure_text.h: in UTF-8), or "" when it is not known.
  virtual std::string IndexFolder() const { return std::string(); }
  // The wizard was left; the host shows itself again, with the keyboard focus in its
  // query box when focusQuery is set (the wizard was left by its close box).
  virtual void WizardClosed(bool focusQuery) = 0;
  // Asks the running build to stop at its next folder or document; its end then comes
  // through IndexWizard::BuildEnded with E_ABORT, the saved index kept. False when no
  // build could be asked.
  virtual bool CancelBuild() { return false; }
  // What the build that ended last with success did (BackgroundBuild::Outcome).
  virtual BuildOutcome LastBuildOutcome() const { return BuildOutcome(); }
  // The folder that the running build's scan is in now, or "" (IEngine2::ScanFolder).
  virtual std::string ScanFolder() const { return std::string(); }
};

class WizardPage;
class DocumentTypesPage;
class AreasPage;
class SummaryPage;

class IndexWizard {
 public:
  // host (not owned) must outlive the wizard.
  explicit IndexWizard(WizardHost* host);
  ~IndexWizard();

  // Prepares the pages (all types checked, drive list rebuilt, no drive selected) and
  // shows the first; the caller hides itself. False when a page cannot be created.
  bool Start();
  // The build that StartBuild began is over with hr and the host has loaded the index
  // that is saved: the summary page shows "Finish", or why there is no new index.
  void BuildEnded(HRESULT hr);
  // The program was asked to close during the build: the summary page says that it closes
  // once the index is saved.
  void ShowClosingAfterBuild();
  // The DocumentTypeMask chosen when the document-types page was left with Next.
  int32_t SelectedDocumentTypes() const { return selectedDocumentTypes_; }

 private:
  friend class WizardPage;
  friend class DocumentTypesPage;
  friend class AreasPage;
  friend class SummaryPage;
  friend class WizardTestPeer;  // replaces the message box and the drive source

  using MessageBoxFunction = std::function<int(HWND, const char*, const char*, UINT)>;
  using DriveSource = std::function<std::vector<DriveInfo>()>;
  // The folder the user chose over owner; "" when none.
  using FolderPicker = std::function<std::string(HWND owner)>;

  // Creates the pages and their fonts once; false when a window cannot be created.
  bool CreatePages();
  // A message box of the wizard over owner, with the application's title; text in UTF-8
  // (it may name the index folder).
  int ShowMessage(HWND owner, const char* text, UINT flags);
  // Shows page to in the place of page from and hides from.
  void GoTo(WizardPage* from, WizardPage* to);

  WizardHost* host_;
  int32_t selectedDocumentTypes_ = 0;
  std::unique_ptr<DocumentTypesPage> typesPage_;
  std::unique_ptr<AreasPage> areasPage_;
  std::unique_ptr<SummaryPage> summaryPage_;
  MessageBoxFunction showMessage_;
  DriveSource listDrives_;
  FolderPicker pickFolder_;
};

}  // namespace quorbix
