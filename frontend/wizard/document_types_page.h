// The wizard's first page (Form2): which document types go into the index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/wizard/wizard_page.h"

namespace quorbix {

// The DocumentTypeMask of the checked types: 2 documents, 8 spreadsheets and
// presentations, 16 PDF, 1 text, 4 HTML.
int32_t DocumentTypeMask(bool documents, bool sheets, bool pdf, bool text, bool html);

class DocumentTypesPage : public WizardPage {
 public:
  static constexpr int kDocumentsId = 101;  // Word documents
  static constexpr int kTextId = 102;
  static constexpr int kHtmlId = 103;
  static constexpr int kSelectFrameId = 104;
  static constexpr int kWarningFrameId = 105;
  static constexpr int kHeadingId = 106;
  static constexpr int kIntroId = 107;
  static constexpr int kWarningId = 108;
  static constexpr int kSheetsId = 109;  // spreadsheets and presentations
  static constexpr int kPdfId = 110;

  explicit DocumentTypesPage(IndexWizard* wizard) : WizardPage(wizard) {}

  // Creates the hidden page with its controls; false on failure.
  bool Create();
  // Checks every type.
  void InitForm();
  // The captions of the checked boxes, from the top: documents, spreadsheets and
  // presentations, PDF, text, HTML.
  std::vector<std::string> CheckedCaptions() const;

 private:
  bool IsChecked(int id) const;

  HWND FirstFocus() const override { return Control(kDocumentsId); }
  void OnBack() override;
  void OnForward() override;
};

}  // namespace quorbix
