// Result paging: the result view shows twenty results at a time, and a slider
// below it, with its hint, chooses the page when a result has more than one.
#pragma once

#include <windows.h>

#include <cstdint>

namespace quorbix {

// Results shown on one page of the result view.
constexpr int kResultsPerPage = 20;

// Pages needed for count results: count / 20 rounded to the nearest (a half to the even
// neighbour), plus one when that falls short of count.
int PageCount(int count);

class ResultPaging {
 public:
  // The controls of the results frame (not owned; they outlive this object): the result
  // view, the page slider and its hint.
  ResultPaging(HWND view, HWND slider, HWND hint);

  // Sets the slider up for count results: shown from page 1 to the last page with the view
  // shortened above it, or hidden with the view at full height when one page holds them.
  void Prepare(int16_t count);
  // The slider reported scroll code; *first receives the first result of the page to show
  // and the result is true when the position moved to another page (not while the thumb
  // is still being dragged).
  bool PageChosen(int code, int* first);
  // Grows the view and the slider by extra (pixels beyond the smallest window's layout) and
  // moves the slider and its hint down by extra.cy, all at the window's DPI of now.
  void SetExtra(SIZE extra);
  HWND Slider() const { return slider_; }

 private:
  HWND view_;
  HWND slider_;
  HWND hint_;
  int shownPosition_ = 1;
  bool sliderShown_ = false;
  SIZE extra_ = {0, 0};
  // Where the slider and its hint were created: their places in the smallest layout.
  RECT sliderBase_ = {};
  RECT hintBase_ = {};
  int baseDpi_;  // the DPI of those places, which are scaled from it to the window's
  int thumbLength_;  // the slider's thumb at the system's DPI
  // Places the view, the slider and the hint for sliderShown_ and extra_.
  void LayOut();
};

}  // namespace quorbix
