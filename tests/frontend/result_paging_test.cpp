// The page slider alone: its set-up for a result count, with the result view beside it, and
// the pages it asks for.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "frontend/main/result_paging.h"
#include "frontend/ui/layout.h"

namespace quorbix {
namespace {

TEST(ResultPagingTest, CountsPagesRoundingUp) {
  const struct {
    int results, pages;
  } cases[] = {{21, 2}, {40, 2}, {41, 3}, {50, 3}, {70, 4}, {90, 5}, {5000, 250}};
  for (const auto& c : cases) EXPECT_EQ(PageCount(c.results), c.pages) << c.results;
}

// The result view, the slider and its hint in a host window, as the main window holds them.
class ResultSliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui::LoadControlLibraries());
    host_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 800, 800, nullptr, nullptr, nullptr,
                            nullptr);
    view = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, host_, nullptr, nullptr,
                           nullptr);
    slider = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD, 20, 400, 500, 30, host_, nullptr,
                             nullptr, nullptr);
    hint = CreateWindowExA(0, "STATIC", "", WS_CHILD, 40, 380, 300, 20, host_, nullptr, nullptr,
                           nullptr);
    ASSERT_NE(slider, nullptr);
  }
  void TearDown() override { DestroyWindow(host_); }

  HWND host() const { return host_; }

  HWND view = nullptr;
  HWND slider = nullptr;  // at (20, 400), 500 by 30 pixels
  HWND hint = nullptr;    // at (40, 380), 300 by 20 pixels

 private:
  HWND host_ = nullptr;
};

// The slider and its hint show only with more than one page; the view gives up the slider's
// room while they show. Each count comes after the one before it, so a change back is seen.
TEST_F(ResultSliderTest, PreparesTheSliderAndTheViewForEachCount) {
  ResultPaging paging(view, slider, hint);
  auto shown = [](HWND control) {
    return (GetWindowLongPtrA(control, GWL_STYLE) & WS_VISIBLE) != 0;
  };
  auto height = [](HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    return r.bottom - r.top;
  };
  const struct {
    int16_t results;
    int pages;  // 0: no slider
  } steps[] = {{20, 0},     {21, 2},  {40, 2}, {41, 3}, {50, 3},
               {5000, 250}, {100, 5}, {10, 0}, {30, 2}, {0, 0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.results);
    SendMessageA(slider, TBM_SETPOS, TRUE, 2);  // where the last result left it
    paging.Prepare(step.results);
    const bool withSlider = step.pages > 0;
    EXPECT_EQ(shown(slider), withSlider);
    EXPECT_EQ(shown(hint), withSlider);
    EXPECT_EQ(height(view), ui::TwipsToPixels(view, withSlider ? 6495 : 7255));
    if (withSlider) {
      EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMIN, 0, 0), 1);
      EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), step.pages);
      EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 1);
    }
  }
}

// The view, the slider and its hint are placed at the window's DPI of the moment: their
// places in the smallest layout and the slider's thumb scale with it, the extra room in
// pixels is added as it is.
TEST_F(ResultSliderTest, PlacesItsControlsAtTheWindowsDpi) {
  HWND host = this->host();
  const int dpi = ui::WindowDpi(host);
  const int thumb = static_cast<int>(SendMessageA(slider, TBM_GETTHUMBLENGTH, 0, 0));
  ResultPaging paging(view, slider, hint);
  paging.Prepare(61);
  auto place = [host](HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  // Twice over: a second change of DPI scales from the first places, not from the last.
  for (const int newDpi : {dpi * 3 / 2, dpi * 2, dpi}) {
    SCOPED_TRACE(newDpi);
    ui::SetLayoutDpi(host, newDpi);
    paging.SetExtra({10, 6});
    const RECT v = place(view);
    EXPECT_EQ(v.left, ui::TwipsAtDpi(120, newDpi));
    EXPECT_EQ(v.bottom - v.top, ui::TwipsAtDpi(6495, newDpi) + 6);
    EXPECT_EQ(v.right - v.left, ui::TwipsAtDpi(7335, newDpi) + 10);
    const RECT s = place(slider);
    EXPECT_EQ(s.left, MulDiv(20, newDpi, dpi));
    EXPECT_EQ(s.top, MulDiv(400, newDpi, dpi) + 6);
    EXPECT_EQ(s.right - s.left, MulDiv(520, newDpi, dpi) - MulDiv(20, newDpi, dpi) + 10);
    const RECT h = place(hint);
    EXPECT_EQ(h.top, MulDiv(380, newDpi, dpi) + 6);
    EXPECT_EQ(h.right, MulDiv(340, newDpi, dpi));
    EXPECT_EQ(SendMessageA(slider, TBM_GETTHUMBLENGTH, 0, 0), MulDiv(thumb, newDpi, dpi));
  }
  ui::ForgetLayoutDpi(host);
}

TEST_F(ResultSliderTest, AsksForAPageOnlyWhenThePositionMovedToAnother) {
  ResultPaging paging(view, slider, hint);
  auto moveTo = [&](int position, int code) {
    SendMessageA(slider, TBM_SETPOS, TRUE, position);
    int first = -1;
    return paging.PageChosen(code, &first) ? first : -1;
  };
  paging.Prepare(61);
  EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), 4);
  EXPECT_EQ(moveTo(1, TB_ENDTRACK), -1);    // still page 1
  EXPECT_EQ(moveTo(3, TB_THUMBTRACK), -1);  // dragging
  EXPECT_EQ(moveTo(3, TB_ENDTRACK), 40);
  EXPECT_EQ(moveTo(3, TB_ENDTRACK), -1);
  EXPECT_EQ(moveTo(4, TB_LINEDOWN), 60);
  EXPECT_EQ(moveTo(1, TB_TOP), 0);
  EXPECT_EQ(moveTo(2, TB_ENDTRACK), 20);
  // A new result starts again from page 1, which counts as shown.
  paging.Prepare(30);
  EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 1);
  EXPECT_EQ(moveTo(1, TB_ENDTRACK), -1);
  EXPECT_EQ(moveTo(2, TB_ENDTRACK), 20);
}

}  // namespace
}  // namespace quorbix
