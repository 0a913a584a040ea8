#include "frontend/main/result_paging.h"

#include <commctrl.h>

#include "frontend/ui/layout.h"

namespace quorbix {

namespace {

constexpr ui::TwipsRect kViewPlaceWithSlider = {120, 360, 7335, 6495};
constexpr int kViewHeightAlone = 7255;

}  // namespace

int PageCount(int count) {
  int pages = count / kResultsPerPage;
  const int rest = count % kResultsPerPage;
  if (rest * 2 > kResultsPerPage || (rest * 2 == kResultsPerPage && pages % 2 == 1)) ++pages;
  if (pages * kResultsPerPage < count) ++pages;
  return pages;
}

ResultPaging::ResultPaging(HWND view, HWND slider, HWND hint)
    : view_(view), slider_(slider), hint_(hint) {}

void ResultPaging::Prepare(int16_t count) {
  ui::TwipsRect place = kViewPlaceWithSlider;
  if (count > kResultsPerPage) {
    ui::PlaceControl(view_, place);
    SendMessageA(slider_, TBM_SETRANGEMIN, FALSE, 1);
    SendMessageA(slider_, TBM_SETRANGEMAX, TRUE, PageCount(count));
    SendMessageA(slider_, TBM_SETPOS, TRUE, 1);
    shownPosition_ = 1;
    ShowWindow(slider_, SW_SHOW);
    ShowWindow(hint_, SW_SHOW);
  } else {
    place.height = kViewHeightAlone;
    ui::PlaceControl(view_, place);
    ShowWindow(slider_, SW_HIDE);
    ShowWindow(hint_, SW_HIDE);
  }
}

bool ResultPaging::PageChosen(int code, int* first) {
  // While the thumb is dragged the page stays; the drag's end reports the new position.
  if (code == TB_THUMBTRACK) return false;
  const int position = static_cast<int>(SendMessageA(slider_, TBM_GETPOS, 0, 0));
  if (position == shownPosition_) return false;
  shownPosition_ = position;
  *first = (position - 1) * kResultsPerPage;
  return true;
}

}  // namespace quorbix
