// The search history alone: the ring of slots in the settings store and the
// list box it fills.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "frontend/main/search_history.h"
#include "frontend/ui/control_text.h"

namespace quorbix {
namespace {

TEST(HistoryRingTest, StepsAndLoadOrder) {
  EXPECT_EQ(NextHistoryStep(0, 0).slot, 0);
  EXPECT_EQ(NextHistoryStep(49, 0).slot, 49);
  EXPECT_FALSE(NextHistoryStep(49, 0).dropOldest);
  const HistoryStep full = NextHistoryStep(50, 0);
  EXPECT_EQ(full.slot, 0);
  EXPECT_EQ(full.first, 1);
  EXPECT_TRUE(full.dropOldest);
  EXPECT_EQ(NextHistoryStep(50, 49).first, 0);
  const std::vector<int> order = HistoryLoadOrder(48);
  ASSERT_EQ(order.size(), 50u);
  EXPECT_EQ(order[0], 48);
  EXPECT_EQ(order[1], 49);
  EXPECT_EQ(order[2], 0);
  EXPECT_EQ(order[49], 47);
  for (const char* bad : {"", "x", "-1", "50", "3.5", "999"}) {
    EXPECT_EQ(ParseHistoryFirst(bad), 0) << bad;
  }
  EXPECT_EQ(ParseHistoryFirst("49"), 49);
}

std::vector<std::string> Items(HWND list) {
  std::vector<std::string> items;
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) items.push_back(ui::ListText(list, static_cast<int>(i)));
  return items;
}

// A history key of this process's own, empty at the start and removed at the end, and a
// host window for the list boxes that show it.
class SearchHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
    host_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr,
                            nullptr);
  }
  void TearDown() override {
    DestroyWindow(host_);
    RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
  }
  // A new list box, as the main window makes at each start.
  HWND NewList() {
    return CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 200, 200, host_, nullptr, nullptr,
                           nullptr);
  }

  const std::string key =
      "Software\\QuorbixTests\\History" + std::to_string(GetCurrentProcessId());

 private:
  HWND host_ = nullptr;
};

TEST_F(SearchHistoryTest, RecordsLoadsAndSelects) {
  HWND list = NewList();
  SearchHistory history(list, key);
  history.Load();  // nothing stored yet
  EXPECT_TRUE(Items(list).empty());
  std::string selected = "none";
  EXPECT_FALSE(history.Selected(&selected));

  history.Add("Alpha Beta");
  history.Add("gamma");
  history.Add("ALPHA beta");  // listed already: nothing changes
  EXPECT_EQ(Items(list), (std::vector<std::string>{"gamma", "Alpha Beta"}));
  const SettingsStore store(key);
  EXPECT_EQ(store.Read("0", ""), "alpha beta");
  EXPECT_EQ(store.Read("1", ""), "gamma");
  EXPECT_EQ(store.Read("2", "<none>"), "<none>");
  EXPECT_EQ(store.Read("first", ""), "0");

  // Loading reads the oldest slot ("first") first and puts each entry at the top.
  store.Write("first", "1");
  HWND reloaded = NewList();
  SearchHistory again(reloaded, key);
  again.Load();
  EXPECT_EQ(Items(reloaded), (std::vector<std::string>{"alpha beta", "gamma"}));
  SendMessageA(reloaded, LB_SETCURSEL, 1, 0);
  ASSERT_TRUE(again.Selected(&selected));
  EXPECT_EQ(selected, "gamma");
}

// Fifty entries at most: the fifty-first takes the oldest slot, and the ring goes round again.
TEST_F(SearchHistoryTest, KeepsTheLastFiftyInARing) {
  const SettingsStore store(key);
  HWND list = NewList();
  SearchHistory history(list, key);
  history.Load();
  history.Add("Alpha");
  for (int i = 1; i < 50; ++i) history.Add("Q" + std::to_string(i));
  EXPECT_EQ(store.Read("49", ""), "q49");
  EXPECT_EQ(store.Read("first", ""), "0");
  EXPECT_EQ(Items(list).size(), 50u);

  // Duplicates in any case change nothing; entries are kept without their outer spaces, so
  // that a space more makes no other entry, and a blank one none at all.
  history.Add("ALPHA");
  history.Add("q7");
  history.Add(" q7  ");
  history.Add("   ");
  EXPECT_EQ(Items(list).size(), 50u);
  EXPECT_EQ(Items(list)[0], "Q49");
  EXPECT_EQ(store.Read("first", ""), "0");

  history.Add(" q7 x ");  // the 51st
  std::vector<std::string> items = Items(list);
  ASSERT_EQ(items.size(), 50u);
  EXPECT_EQ(items[0], "q7 x");
  EXPECT_EQ(items[49], "Q1");
  EXPECT_EQ(store.Read("0", ""), "q7 x");
  EXPECT_EQ(store.Read("first", ""), "1");

  // After a restart: newest at the top, oldest at the bottom, in lower case.
  HWND reloaded = NewList();
  SearchHistory again(reloaded, key);
  again.Load();
  items = Items(reloaded);
  ASSERT_EQ(items.size(), 50u);
  EXPECT_EQ(items[0], "q7 x");
  EXPECT_EQ(items[1], "q49");
  EXPECT_EQ(items[49], "q1");

  for (int i = 52; i <= 100; ++i) again.Add("r" + std::to_string(i));
  EXPECT_EQ(store.Read("first", ""), "0");
  EXPECT_EQ(store.Read("49", ""), "r100");
  EXPECT_EQ(Items(reloaded)[0], "r100");
  EXPECT_EQ(Items(reloaded)[49], "q7 x");
}

}  // namespace
}  // namespace quorbix
