#include "frontend/main/result_paging.h"

#include <commctrl.h>

#include "frontend/ui/layout.h"

namespace quorbix {

namespace {

constexpr ui::TwipsRect kViewPlaceWithSlider = {120, 360, 7335, 6495};
constexpr int kViewHeightAlone = 7255;

RECT PlaceInParent(HWND control) {
  RECT place = {};
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

void MoveGrown(HWND control, const RECT& base, int dy, int dw, int dh) {
  MoveWindow(control, base.left, base.top + dy, base.right - base.left + dw,
             base.bottom - base.top + dh, TRUE);
}

RECT AtDpi(const RECT& place, int fromDpi, int toDpi) {
  return {MulDiv(place.left, toDpi, fromDpi), MulDiv(place.top, toDpi, fromDpi),
          MulDiv(place.right, toDpi, fromDpi), MulDiv(place.bottom, toDpi, fromDpi)};
}

}  // namespace

int PageCount(int count) {
  int pages = count / kResultsPerPage;
  const int rest = count % kResultsPerPage;
  if (rest * 2 > kResultsPerPage || (rest * 2 == kResultsPerPage && pages % 2 == 1)) ++pages;
  if (pages * kResultsPerPage < count) ++pages;
  return pages;
}

ResultPaging::ResultPaging(HWND view, HWND slider, HWND hint)
    : view_(view), slider_(slider), hint_(hint), baseDpi_(ui::WindowDpi(view)) {
  sliderBase_ = PlaceInParent(slider_);
  hintBase_ = PlaceInParent(hint_);
  // The slider's thumb is as long as the system makes it at its DPI, and follows the
  // window's DPI from there: only a slider of fixed length takes another.
  thumbLength_ = static_cast<int>(SendMessageA(slider_, TBM_GETTHUMBLENGTH, 0, 0));
  SetWindowLongPtrA(slider_, GWL_STYLE, GetWindowLongPtrA(slider_, GWL_STYLE) | TBS_FIXEDLENGTH);
}

void ResultPaging::SetExtra(SIZE extra) {
  extra_ = extra;
  LayOut();
}

void ResultPaging::LayOut() {
  ui::TwipsRect place = kViewPlaceWithSlider;
  if (!sliderShown_) place.height = kViewHeightAlone;
  const int dpi = ui::WindowDpi(view_);
  const int left = ui::TwipsAtDpi(place.left, dpi);
  const int top = ui::TwipsAtDpi(place.top, dpi);
  const RECT view = {left, top, left + ui::TwipsAtDpi(place.width, dpi),
                     top + ui::TwipsAtDpi(place.height, dpi)};
  MoveGrown(view_, view, 0, extra_.cx, extra_.cy);
  MoveGrown(slider_, AtDpi(sliderBase_, baseDpi_, dpi), extra_.cy, extra_.cx, 0);
  MoveGrown(hint_, AtDpi(hintBase_, baseDpi_, dpi), extra_.cy, 0, 0);
  SendMessageA(slider_, TBM_SETTHUMBLENGTH, MulDiv(thumbLength_, dpi, ui::SystemDpi()), 0);
}

void ResultPaging::Prepare(int16_t count) {
  sliderShown_ = count > kResultsPerPage;
  LayOut();
  if (sliderShown_) {
    SendMessageA(slider_, TBM_SETRANGEMIN, FALSE, 1);
    SendMessageA(slider_, TBM_SETRANGEMAX, TRUE, PageCount(count));
    SendMessageA(slider_, TBM_SETPOS, TRUE, 1);
    shownPosition_ = 1;
    ShowWindow(slider_, SW_SHOW);
    ShowWindow(hint_, SW_SHOW);
  } else {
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
