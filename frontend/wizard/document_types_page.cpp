#include "frontend/wizard/document_types_page.h"

#include "engine/readers/document_types.h"
#include "frontend/ui/control_text.h"
#include "frontend/ui/message_box.h"
#include "frontend/wizard/areas_page.h"
#include "frontend/wizard/index_wizard.h"

namespace quorbix {

namespace {

// The type boxes from the top: each selects the formats of one type bit.
struct TypeBox {
  int id;
  int32_t typeBit;
  const char* name;
};
constexpr TypeBox kTypeBoxes[] = {
    {DocumentTypesPage::kDocumentsId, kWordMask, "&Documents"},
    {DocumentTypesPage::kSheetsId, kSheetsMask, "&Spreadsheets and presentations"},
    {DocumentTypesPage::kPdfId, kPdfMask, "&PDF documents"},
    {DocumentTypesPage::kTextId, kTextMask, "&Text Documents"},
    {DocumentTypesPage::kHtmlId, kHtmlMask, "&HTML Documents"},
};
// A box names at most this many of its extensions, the rest as "...".
constexpr int kNamedExtensions = 3;
constexpr int kFirstBoxTop = 1170;
constexpr int kBoxPitch = 300;

// The box's name followed by the first extensions its bit selects, as "Name (.a, .b)" or,
// when there are more, "Name (.a, .b, .c, ...)".
std::string BoxCaption(const TypeBox& box) {
  return std::string(box.name) + " (" + ExtensionList(box.typeBit, kNamedExtensions) + ")";
}

}  // namespace

int32_t DocumentTypeMask(bool documents, bool sheets, bool pdf, bool text, bool html) {
  return (documents ? kWordMask : 0) | (sheets ? kSheetsMask : 0) | (pdf ? kPdfMask : 0) |
         (text ? kTextMask : 0) | (html ? kHtmlMask : 0);
}

bool DocumentTypesPage::Create() {
  if (!CreatePage("QuorbixWizardTypes", "Create Index")) return false;
  if (AddLabel("Create index", {1815, 120, 5355, 375}, kHeadingId, true) == nullptr ||
      AddLabel("Check document type to include in your searchindex.", {1815, 540, 5355, 255},
               kIntroId) == nullptr ||
      AddControl("BUTTON", " Select document types ", WS_VISIBLE | BS_GROUPBOX,
                 {1815, 900, 5355, 1905}, kSelectFrameId) == nullptr) {
    return false;
  }
  const DWORD checkStyle = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  int top = kFirstBoxTop;
  for (const TypeBox& box : kTypeBoxes) {
    if (AddControl("BUTTON", BoxCaption(box).c_str(), checkStyle, {2055, top, 4935, 285},
                   box.id) == nullptr) {
      return false;
    }
    top += kBoxPitch;
  }
  return AddControl("BUTTON", " Warning ", WS_VISIBLE | BS_GROUPBOX, {1815, 2865, 5355, 1425},
                    kWarningFrameId) != nullptr &&
         AddLabel(
             "Documents are read without Microsoft Word, except password protected .doc "
             "documents and those of Word 6.0 and 95, which need Word installed. Password "
             "protected .docx, .xlsx, .pptx, OpenDocument and PDF files are not indexed.",
             {1935, 3150, 5115, 1065}, kWarningId) != nullptr &&
         AddButtons("&Next >");
}

void DocumentTypesPage::InitForm() {
  for (const TypeBox& box : kTypeBoxes) {
    SendMessageA(Control(box.id), BM_SETCHECK, BST_CHECKED, 0);
  }
}

std::vector<std::string> DocumentTypesPage::CheckedCaptions() const {
  std::vector<std::string> captions;
  for (const TypeBox& box : kTypeBoxes) {
    if (IsChecked(box.id)) captions.push_back(ui::ShownText(ui::WindowText(Control(box.id))));
  }
  return captions;
}

bool DocumentTypesPage::IsChecked(int id) const {
  return SendMessageA(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void DocumentTypesPage::OnBack() { LeaveWizard(false); }

void DocumentTypesPage::OnForward() {
  wizard_->selectedDocumentTypes_ = 0;
  const int32_t mask = DocumentTypeMask(IsChecked(kDocumentsId), IsChecked(kSheetsId),
                                        IsChecked(kPdfId), IsChecked(kTextId), IsChecked(kHtmlId));
  if (mask == 0) {
    wizard_->ShowMessage(Handle(), "Please select at least one document type for indexing", MB_OK);
    return;
  }
  wizard_->selectedDocumentTypes_ = mask;
  wizard_->GoTo(this, wizard_->areasPage_.get());
}

}  // namespace quorbix
