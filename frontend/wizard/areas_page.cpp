#include "frontend/wizard/areas_page.h"

#include "frontend/ui/control_text.h"
#include "frontend/ui/message_box.h"
#include "frontend/wizard/document_types_page.h"
#include "frontend/wizard/index_wizard.h"
#include "frontend/wizard/summary_page.h"

namespace quorbix {

bool AreasPage::Create() {
  if (!CreatePage("QuorbixWizardAreas", "Select folders to indexing")) return false;
  return AddLabel("Create index", {1815, 120, 5355, 375}, kHeadingId, true) != nullptr &&
         AddControl("BUTTON", " Choose index area ", WS_VISIBLE | BS_GROUPBOX,
                    {1815, 540, 5355, 3795}, kAreaFrameId) != nullptr &&
         AddLabel("Select one or more drives to include in the index. ", {1935, 810, 5115, 255},
                  kSelectHintId) != nullptr &&
         AddLabel(
             "Selection is done by clicking on the drives in the list below. Use \"click "
             "and drag\" or hold the shift or control key down to do multiple selection.",
             {1935, 1110, 5115, 615}, kHowToHintId) != nullptr &&
         AddControl("LISTBOX", "",
                    WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT |
                        LBS_NOTIFY,
                    {1935, 1800, 5115, 1935}, kDriveListId, WS_EX_CLIENTEDGE) != nullptr &&
         AddControl("BUTTON", "&Add folder...", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                    {1935, 3855, 1695, 360}, kAddFolderId) != nullptr &&
         AddButtons("&Next >");
}

void AreasPage::InitForm(const std::vector<std::string>& entries) {
  HWND list = Control(kDriveListId);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& entry : entries) {
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  }
}

std::vector<std::string> AreasPage::SelectedEntries() const {
  HWND list = Control(kDriveListId);
  std::vector<std::string> entries;
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) {
      entries.push_back(ui::ListText(list, static_cast<int>(i)));
    }
  }
  return entries;
}

void AreasPage::AddFolder() {
  const std::string folder = wizard_->pickFolder_(Handle());
  if (folder.empty()) return;
  HWND list = Control(kDriveListId);
  LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(folder.c_str()));
  if (at == LB_ERR) {
    at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(folder.c_str()));
  }
  if (at >= 0) SendMessageA(list, LB_SETSEL, TRUE, at);
}

LRESULT AreasPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kAddFolderId && HIWORD(wParam) == BN_CLICKED) {
    AddFolder();
    return 0;
  }
  return WizardPage::HandleMessage(message, wParam, lParam);
}

void AreasPage::OnBack() { wizard_->GoTo(this, wizard_->typesPage_.get()); }

void AreasPage::OnForward() {
  if (SendMessageA(Control(kDriveListId), LB_GETSELCOUNT, 0, 0) <= 0) {
    wizard_->ShowMessage(Handle(), "Please select at least one area for indexing", MB_OK);
    return;
  }
  wizard_->summaryPage_->InitForm();
  wizard_->GoTo(this, wizard_->summaryPage_.get());
}

}  // namespace quorbix
