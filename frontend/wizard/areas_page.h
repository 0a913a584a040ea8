// The wizard's second page (Form3): which drives the build scans.
#pragma once

#include <string>
#include <vector>

#include "frontend/wizard/wizard_page.h"

namespace quorbix {

class AreasPage : public WizardPage {
 public:
  static constexpr int kDriveListId = 201;
  static constexpr int kHeadingId = 202;
  static constexpr int kAreaFrameId = 203;
  static constexpr int kSelectHintId = 204;
  static constexpr int kHowToHintId = 205;
  static constexpr int kAddFolderId = 206;  // "Add folder...": the system's folder picker

  explicit AreasPage(IndexWizard* wizard) : WizardPage(wizard) {}

  // Creates the hidden page with its controls; false on failure.
  bool Create();
  // Fills the drive list with entries, in their order, none selected.
  void InitForm(const std::vector<std::string>& entries);
  // The texts of the selected entries, in list order.
  std::vector<std::string> SelectedEntries() const;

 private:
  HWND FirstFocus() const override { return Control(kDriveListId); }
  void OnBack() override;
  void OnForward() override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Asks for a folder and adds it to the list, selected; nothing when none is chosen.
  void AddFolder();
};

}  // namespace quorbix
