// The wizard's last page (Form4): the summary of the choices, the Start button
// and the two progress counters of the build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/wizard/wizard_page.h"

namespace quorbix {

// The summary text for the captions of the chosen document types and the chosen drive
// entries, every line ended by CR LF.
std::string BuildSummaryText(const std::vector<std::string>& typeCaptions,
                             const std::vector<std::string>& areaEntries);

class SummaryPage : public WizardPage {
 public:
  static constexpr int kParamsId = 301;         // txtIndexParams
  static constexpr int kFoundFilesId = 302;     // FoundFiles
  static constexpr int kCompiledFilesId = 303;  // CompiledFiles
  static constexpr int kHeadingId = 304;
  static constexpr int kStatisticsId = 305;
  static constexpr int kFoundLabelId = 306;
  static constexpr int kCompiledLabelId = 307;

  explicit SummaryPage(IndexWizard* wizard) : WizardPage(wizard) {}

  // Creates the hidden page with its controls; false on failure.
  bool Create();
  // Rebuilds the summary from the other pages' choices and makes the page ready to start.
  void InitForm();
  // Shows a progress count at once (the build holds the thread, so no paint message would).
  void SetFoundFiles(int32_t n) { SetCounter(kFoundFilesId, n); }
  void SetCompiledFiles(int32_t n) { SetCounter(kCompiledFilesId, n); }

 private:
  void SetCounter(int id, int32_t n);
  // Tells the user why the build gave no new index and makes the page ready to start again.
  void ShowFailure(HRESULT hr);

  int PrimaryButton() const override { return finished_ ? kCancelId : kForwardId; }

  void OnBack() override;
  void OnForward() override;  // Start
  void OnCloseBox() override;

  bool building_ = false;
  bool finished_ = false;  // the build succeeded: Cancel reads "Finish"
};

}  // namespace quorbix
