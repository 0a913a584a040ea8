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

// The slider and its hint show only with more than one page; the view gives up the slider's
// room while they show. Each count comes after the one before it, so a change back is seen.
TEST(ResultPagingTest, PreparesTheSliderAndTheViewForEachCount) {
  ASSERT_TRUE(ui::LoadControlLibraries());
  HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 800, 800, nullptr, nullptr, nullptr,
                              nullptr);
  HWND view =
      CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, host, nullptr, nullptr, nullptr);
  HWND slider = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD, 0, 0, 500, 30, host, nullptr,
                                nullptr, nullptr);
  HWND hint =
      CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, host, nullptr, nullptr, nullptr);
  ASSERT_NE(slider, nullptr);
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
  DestroyWindow(host);
}

TEST(ResultPagingTest, AsksForAPageOnlyWhenThePositionMovedToAnother) {
  ASSERT_TRUE(ui::LoadControlLibraries());
  HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr,
                              nullptr);
  HWND view =
      CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, host, nullptr, nullptr, nullptr);
  HWND slider = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD, 0, 0, 500, 30, host, nullptr,
                                nullptr, nullptr);
  HWND hint =
      CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, host, nullptr, nullptr, nullptr);
  ASSERT_NE(slider, nullptr);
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
  DestroyWindow(host);
}

}  // namespace
}  // namespace quorbix
