#include "frontend/wizard/summary_page.h"

#include <string>

#include "engine/interface/iengine.h"
#include "frontend/engine_client/background_build.h"
#include "frontend/engine_client/failure_text.h"
#include "frontend/ui/control_text.h"
#include "frontend/ui/message_box.h"
#include "frontend/wizard/areas_page.h"
#include "frontend/wizard/document_types_page.h"
#include "frontend/wizard/drive_list.h"
#include "frontend/wizard/index_wizard.h"

namespace quorbix {

std::string BuildSummaryText(const std::vector<std::string>& typeCaptions,
                             const std::vector<std::string>& areaEntries) {
  std::string text;
  auto line = [&text](const std::string& s) { text += s + "\r\n"; };
  line("The following document type(s) will be indexed:");
  for (const std::string& caption : typeCaptions) line(caption);
  line("");
  line("The following areas will be scanned for the selected document type(s):");
  std::vector<std::string> roots;
  for (const std::string& entry : areaEntries) roots.push_back(RootOfEntry(entry));
  const std::vector<std::string> distinct = DistinctRoots(roots);
  for (size_t i = 0; i < areaEntries.size(); ++i) {
    bool scanned = false;
    for (const std::string& root : distinct) scanned = scanned || root == roots[i];
    // An area inside another chosen one is named, and scanned once with the other.
    line(scanned ? areaEntries[i] : areaEntries[i] + "  (inside another area: scanned with it)");
  }
  line("");
  line("Press the Start button to start indexing.");
  line("");
  line("THE FOLLOWING LIMITATIONS APPLY TO THIS VERSION: ");
  line("Text documents and web pages larger than 3MB, and other documents larger than 64MB, "
       "will not be indexed, ");
  line("Max 5000 documents will be indexed.");
  line("");
  line("CLOSE ALL APPLICATIONS BEFORE YOU CLICK ON THE START BUTTON.");
  line("Password protected word documents will not be indexed unless you approve it.");
  return text;
}

bool SummaryPage::Create() {
  if (!CreatePage("QuorbixWizardSummary", kCaption)) return false;
  return AddLabel("Indexing parameters selected", {1815, 120, 5355, 375}, kHeadingId, true) !=
             nullptr &&
         AddControl(
             "EDIT", "",
             WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
             {1815, 540, 5355, 2415}, kParamsId, WS_EX_CLIENTEDGE) != nullptr &&
         AddLabel("Statistics", {1815, 3075, 5355, 375}, kStatisticsId, true) != nullptr &&
         AddLabel("Number of documents found so far:", {1815, 3495, 3375, 255}, kFoundLabelId) !=
             nullptr &&
         AddLabel("0", {5310, 3495, 1860, 255}, kFoundFilesId) != nullptr &&
         AddLabel("Number of documents indexed so far:", {1815, 3810, 3375, 255},
                  kCompiledLabelId) != nullptr &&
         AddLabel("0", {5310, 3810, 1860, 255}, kCompiledFilesId) != nullptr &&
         AddLabel("", {1815, 4125, 5355, 255}, kScanFolderId) != nullptr &&
         AddButtons("&Start");
}

void SummaryPage::InitForm() {
  const std::string text = BuildSummaryText(wizard_->typesPage_->CheckedCaptions(),
                                            wizard_->areasPage_->SelectedEntries());
  SetWindowTextA(Control(kParamsId), text.c_str());
  SetWindowTextA(Handle(), kCaption);
  for (int id : {kBackId, kForwardId, kCancelId}) EnableWindow(Control(id), TRUE);
  SetWindowTextA(Control(kCancelId), "Cancel");
  SetCounter(kCompiledFilesId, 0);
  SetCounter(kFoundFilesId, 0);
  SetWindowTextA(Control(kScanFolderId), "");
  finished_ = false;
}

void SummaryPage::SetCounter(int id, int32_t n) {
  SetWindowTextA(Control(id), std::to_string(n).c_str());
}

void SummaryPage::ShowScanFolder() {
  const std::string folder = wizard_->host_->ScanFolder();
  if (folder == shownFolder_) return;
  shownFolder_ = folder;
  HWND label = Control(kScanFolderId);
  SetWindowTextA(label,
                 folder.empty() ? "" : ui::FitPathText(label, kScanningLead, folder).c_str());
}

void SummaryPage::StopProgress() {
  KillTimer(Handle(), kScanTimerId);
  shownFolder_.clear();
  SetWindowTextA(Control(kScanFolderId), "");
}

void SummaryPage::ShowOutcome() {
  const std::string choices = BuildSummaryText(wizard_->typesPage_->CheckedCaptions(),
                                               wizard_->areasPage_->SelectedEntries());
  const std::string outcome =
      BuildOutcomeText(wizard_->host_->LastBuildOutcome(), UserThousandsSeparator());
  SetWindowTextA(Control(kParamsId), (outcome + "\r\n" + choices).c_str());
}

void SummaryPage::OnBack() { wizard_->GoTo(this, wizard_->areasPage_.get()); }

void SummaryPage::OnForward() {
  if (building_) return;
  // Cancel stays: it stops the build between documents.
  for (int id : {kBackId, kForwardId}) EnableWindow(Control(id), FALSE);
  cancelling_ = false;
  std::vector<std::string> roots;
  for (const std::string& entry : wizard_->areasPage_->SelectedEntries()) {
    std::string root = RootOfEntry(entry);
    if (!root.empty()) roots.push_back(root);
  }
  roots = DistinctRoots(roots);
  building_ = true;
  SetWindowTextA(Handle(), kIndexingCaption);
  SetTimer(Handle(), kScanTimerId, kScanTimerMs, nullptr);
  const HRESULT hr = wizard_->host_->StartBuild(wizard_->selectedDocumentTypes_, roots, Handle());
  if (FAILED(hr)) BuildEnded(hr);
}

void SummaryPage::OnCancel() {
  if (!building_) {
    WizardPage::OnCancel();
    return;
  }
  if (cancelling_ || !wizard_->host_->CancelBuild()) return;
  cancelling_ = true;
  EnableWindow(Control(kCancelId), FALSE);  // until the build has stopped
}

void SummaryPage::BuildEnded(HRESULT hr) {
  if (!building_) return;
  building_ = false;
  StopProgress();
  // Only a cancel ends a build with E_ABORT: the user's, or the end of the session's.
  if (hr == E_ABORT) {
    // Stopped as asked: the index saved before stays; the user may start again or go.
    cancelling_ = false;
    SetWindowTextA(Handle(), kCancelledCaption);
    for (int id : {kBackId, kForwardId, kCancelId}) EnableWindow(Control(id), TRUE);
    SetFocus(Control(kForwardId));
    return;
  }
  cancelling_ = false;
  if (hr != S_OK) {
    ShowFailure(hr);
    return;
  }
  finished_ = true;
  ShowOutcome();
  MarkPrimaryButton();
  HWND finish = Control(kCancelId);
  SetWindowTextA(finish, "&Finish");
  SetWindowTextA(Handle(), kReadyCaption);
  EnableWindow(finish, TRUE);
  SetFocus(finish);
}

void SummaryPage::ShowFailure(HRESULT hr) {
  const std::string detail = wizard_->host_->IndexFailureDetail();
  const std::string folder = wizard_->host_->IndexFolder();
  SetWindowTextA(Handle(), kCaption);
  wizard_->ShowMessage(Handle(), IndexFailureMessage(hr, folder, detail).c_str(),
                       MB_OK | MB_ICONSTOP);
  // Not finished: the user may go back, start again or leave.
  for (int id : {kBackId, kForwardId, kCancelId}) EnableWindow(Control(id), TRUE);
  SetFocus(Control(kForwardId));
}

void SummaryPage::ShowClosing() { SetWindowTextA(Handle(), kClosingCaption); }

void SummaryPage::OnCloseBox() {
  // The engine cannot stop a build half-way, and a wizard that went away would leave the
  // user without its counters and its end: the page stays, and says why.
  if (building_) {
    wizard_->ShowMessage(Handle(), kBuildingMessage, MB_OK | MB_ICONINFORMATION);
    return;
  }
  WizardPage::OnCloseBox();
}

LRESULT SummaryPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == BackgroundBuild::kProgressMessage) {
    const auto number = static_cast<int32_t>(lParam);
    if (wParam == static_cast<WPARAM>(kDispidOnFilesFound)) SetCounter(kFoundFilesId, number);
    if (wParam == static_cast<WPARAM>(kDispidOnFilesCompiled)) SetCounter(kCompiledFilesId, number);
    return 0;
  }
  if (message == WM_TIMER && wParam == kScanTimerId) {
    if (building_) ShowScanFolder();
    return 0;
  }
  return WizardPage::HandleMessage(message, wParam, lParam);
}

}  // namespace quorbix
