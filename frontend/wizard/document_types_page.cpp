#include "frontend/wizard/document_types_page.h"

#include "frontend/ui/control_text.h"
#include "frontend/ui/message_box.h"
#include "frontend/wizard/areas_page.h"
#include "frontend/wizard/index_wizard.h"

namespace quorbix {

namespace {

constexpr int kTypeIds[] = {DocumentTypesPage::kDocumentsId, DocumentTypesPage::kTextId,
                            DocumentTypesPage::kHtmlId};

}  // namespace

int32_t DocumentTypeMask(bool documents, bool text, bool html) {
  return (documents ? 2 : 0) | (text ? 1 : 0) | (html ? 4 : 0);
}

bool DocumentTypesPage::Create() {
  if (!CreatePage("QuorbixWizardTypes", "Create Index")) return false;
  const DWORD checkStyle = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  return AddLabel("Create index", {1815, 120, 5355, 375}, kHeadingId, true) != nullptr &&
         AddLabel("Check document type to include in your searchindex.", {1815, 540, 5355, 255},
                  kIntroId) != nullptr &&
         AddControl("BUTTON", " Select document types ", WS_VISIBLE | BS_GROUPBOX,
                    {1815, 900, 5355, 1335}, kSelectFrameId) != nullptr &&
         AddControl("BUTTON", "&Documents (.doc)", checkStyle, {2055, 1170, 4935, 285},
                    kDocumentsId) != nullptr &&
         AddControl("BUTTON", "&Text Documents (.txt, .text)", checkStyle, {2055, 1500, 4935, 285},
                    kTextId) != nullptr &&
         AddControl("BUTTON", "&HTML Documents (.htm, .html)", checkStyle, {2055, 1830, 4935, 285},
                    kHtmlId) != nullptr &&
         AddControl("BUTTON", " Warning ", WS_VISIBLE | BS_GROUPBOX, {1815, 2355, 5355, 1935},
                    kWarningFrameId) != nullptr &&
         AddLabel(
             "It is not possible to index documents unless Microsoft Word is installed in "
             "this version. Choose only .txt and/or .html documents if word is not "
             "installed.",
             {1935, 2640, 5115, 1575}, kWarningId) != nullptr &&
         AddButtons("&Next >");
}

void DocumentTypesPage::InitForm() {
  for (int id : kTypeIds) SendMessageA(Control(id), BM_SETCHECK, BST_CHECKED, 0);
}

std::vector<std::string> DocumentTypesPage::CheckedCaptions() const {
  std::vector<std::string> captions;
  for (int id : kTypeIds) {
    if (IsChecked(id)) captions.push_back(ui::ShownText(ui::WindowText(Control(id))));
  }
  return captions;
}

bool DocumentTypesPage::IsChecked(int id) const {
  return SendMessageA(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void DocumentTypesPage::OnBack() { LeaveWizard(false); }

void DocumentTypesPage::OnForward() {
  wizard_->selectedDocumentTypes_ = 0;
  const int32_t mask =
      DocumentTypeMask(IsChecked(kDocumentsId), IsChecked(kTextId), IsChecked(kHtmlId));
  if (mask == 0) {
    wizard_->ShowMessage(Handle(), "Please select at least one document type for indexing", MB_OK);
    return;
  }
  wizard_->selectedDocumentTypes_ = mask;
  wizard_->GoTo(this, wizard_->areasPage_.get());
}

}  // namespace quorbix
