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
  static constexpr int kParamsId = 301;         // what the build is asked to do
  static constexpr int kFoundFilesId = 302;     // the count of documents found
  static constexpr int kCompiledFilesId = 303;  // the count of documents indexed
  static constexpr int kHeadingId = 304;
  static constexpr int kStatisticsId = 305;
  static constexpr int kFoundLabelId = 306;
  static constexpr int kCompiledLabelId = 307;
  static constexpr int kScanFolderId = 308;  // the folder the scan is in, during the build
  // The timer that refreshes the scan's folder while the build runs, and its period: often
  // enough to be seen to move, seldom enough to cost the build nothing.
  static constexpr UINT_PTR kScanTimerId = 1;
  static constexpr UINT kScanTimerMs = 300;
  static constexpr char kScanningLead[] = "Scanning: ";

  static constexpr char kCaption[] = "Quorbix ready to index";
  // The caption while the build runs, and once it has saved the index.
  static constexpr char kIndexingCaption[] = "Indexing...";
  static constexpr char kReadyCaption[] = "Index ready";
  static constexpr char kCancelledCaption[] = "Indexing cancelled, the index kept";
  // The caption while the program waits for the build to end before it closes.
  static constexpr char kClosingCaption[] = "Quorbix closes when the index is saved";
  // What the close box says while the build runs.
  static constexpr char kBuildingMessage[] =
      "Quorbix is building the index. This window can be closed when the build has "
      "finished; until then the index you had before stays as it is.";

  explicit SummaryPage(IndexWizard* wizard) : WizardPage(wizard) {}

  // Creates the hidden page with its controls; false on failure.
  bool Create();
  // Rebuilds the summary from the other pages' choices and makes the page ready to start.
  void InitForm();
  // The build is over with hr: "Finish", or the failure told and the page ready again.
  void BuildEnded(HRESULT hr);
  // Says in the caption that the program closes once the build has saved the index.
  void ShowClosing();

 private:
  void SetCounter(int id, int32_t n);
  // Shows the folder the build's scan is in, as the host tells it, shortened to fit.
  void ShowScanFolder();
  // Ends the build's progress display: the timer and the scan's folder go.
  void StopProgress();
  // The summary with what the build did at its top.
  void ShowOutcome();
  // Tells the user why the build gave no new index and makes the page ready to start again.
  void ShowFailure(HRESULT hr);

  int PrimaryButton() const override { return finished_ ? kCancelId : kForwardId; }

  void OnBack() override;
  void OnForward() override;  // Start
  void OnCloseBox() override;
  // During the build: asks the build to stop; else leaves the wizard.
  void OnCancel() override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  bool building_ = false;
  bool cancelling_ = false;  // Cancel was pressed during the build
  std::string shownFolder_;  // the scan's folder as last shown, so that only a change redraws
  bool finished_ = false;  // the build succeeded: Cancel reads "Finish"
};

}  // namespace quorbix
