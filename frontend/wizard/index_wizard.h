// The index wizard: the document-types page, the areas page and the summary
// page, each its own window. The main window opens it and runs the build for it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/wizard/drive_list.h"

namespace quorbix {

// What the wizard needs from the window that opened it.
class WizardHost {
 public:
  virtual ~WizardHost() = default;
  // Builds a new index of the document types in mask over roots (such as "C:\"), in
  // order: ResetIndexPath, one AddIndexPath per root, index. Returns when it is stored.
  virtual HRESULT RunIndex(int32_t mask, const std::vector<std::string>& roots) = 0;
  // The wizard was left; the host shows itself again, with the keyboard focus in its
  // query box when focusQuery is set (the wizard was left by its close box).
  virtual void WizardClosed(bool focusQuery) = 0;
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
  // Shows the engine's progress on the summary page while RunIndex runs.
  void ShowFilesFound(int32_t n);
  void ShowFilesCompiled(int32_t n);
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

  // Creates the pages and their fonts once; false when a window cannot be created.
  bool CreatePages();
  // A message box of the wizard over owner, with the application's title.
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
  HFONT textFont_ = nullptr;
  HFONT headingFont_ = nullptr;
  HFONT bannerFont_ = nullptr;
};

}  // namespace quorbix
