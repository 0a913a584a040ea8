#include "frontend/wizard/index_wizard.h"

#include <shlobj.h>

#include "frontend/ui/message_box.h"
#include "frontend/ui/painting.h"
#include "frontend/wizard/areas_page.h"
#include "frontend/wizard/document_types_page.h"
#include "frontend/wizard/summary_page.h"

namespace quorbix {

namespace {

// The system's folder picker, folders of the file system only.
std::string PickFolderOnDisk(HWND owner) {
  char chosen[MAX_PATH] = {};
  BROWSEINFOA browse = {};
  browse.hwndOwner = owner;
  browse.pszDisplayName = chosen;
  browse.lpszTitle = "Choose a folder to index";
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&browse);
  if (item == nullptr) return std::string();
  const bool named = SHGetPathFromIDListA(item, chosen) != FALSE;
  CoTaskMemFree(item);
  return named ? std::string(chosen) : std::string();
}

}  // namespace

IndexWizard::IndexWizard(WizardHost* host)
    : host_(host),
      showMessage_(ui::ShowUtf8Message),
      listDrives_(SystemDrives),
      pickFolder_(PickFolderOnDisk) {}

IndexWizard::~IndexWizard() {
  summaryPage_.reset();
  areasPage_.reset();
  typesPage_.reset();
}

bool IndexWizard::CreatePages() {
  if (typesPage_ && areasPage_ && summaryPage_) return true;
  if (!typesPage_) {
    auto page = std::make_unique<DocumentTypesPage>(this);
    if (!page->Create()) return false;
    typesPage_ = std::move(page);
  }
  if (!areasPage_) {
    auto page = std::make_unique<AreasPage>(this);
    if (!page->Create()) return false;
    areasPage_ = std::move(page);
  }
  if (!summaryPage_) {
    auto page = std::make_unique<SummaryPage>(this);
    if (!page->Create()) return false;
    summaryPage_ = std::move(page);
  }
  return true;
}

bool IndexWizard::Start() {
  if (!CreatePages()) return false;
  typesPage_->InitForm();
  areasPage_->InitForm(DriveEntries(listDrives_()));
  areasPage_->Hide();
  summaryPage_->Hide();
  typesPage_->Enter(nullptr);
  return true;
}

void IndexWizard::GoTo(WizardPage* from, WizardPage* to) {
  to->Enter(from);
  from->Hide();
}

void IndexWizard::BuildEnded(HRESULT hr) {
  if (summaryPage_) summaryPage_->BuildEnded(hr);
}

void IndexWizard::ShowClosingAfterBuild() {
  if (summaryPage_) summaryPage_->ShowClosing();
}

int IndexWizard::ShowMessage(HWND owner, const char* text, UINT flags) {
  return showMessage_(owner, text, ui::kAppTitle, flags);
}

}  // namespace quorbix
