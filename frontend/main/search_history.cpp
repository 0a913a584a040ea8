#include "frontend/main/search_history.h"

#include <cstdlib>

#include "frontend/main/search_query.h"
#include "frontend/ui/control_text.h"

namespace quorbix {

HistoryStep NextHistoryStep(int listed, int first) {
  if (listed < kHistorySlots) return HistoryStep{listed, first, false};
  const int next = first + 1 >= kHistorySlots ? 0 : first + 1;
  return HistoryStep{first, next, true};
}

std::vector<int> HistoryLoadOrder(int first) {
  std::vector<int> order;
  for (int k = first; k < kHistorySlots; ++k) order.push_back(k);
  for (int k = 0; k < first; ++k) order.push_back(k);
  return order;
}

int ParseHistoryFirst(const std::string& stored) {
  if (stored.empty() || stored.size() > 2) return 0;
  for (char c : stored) {
    if (c < '0' || c > '9') return 0;
  }
  const int value = std::atoi(stored.c_str());
  return value < kHistorySlots ? value : 0;
}

SearchHistory::SearchHistory(HWND list, std::string settingsKey)
    : list_(list), store_(std::move(settingsKey)) {}

void SearchHistory::Load() {
  const int first = ParseHistoryFirst(store_.Read("first", "0"));
  for (int slot : HistoryLoadOrder(first)) {
    const std::string entry = store_.Read(std::to_string(slot), "");
    if (!entry.empty()) {
      SendMessageA(list_, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
  }
}

void SearchHistory::Add(const std::string& typedAsIs) {
  const std::string typed = TrimSpaces(typedAsIs);
  if (typed.empty()) return;
  const std::string query = LowerCase(typed);
  const LRESULT listed = SendMessageA(list_, LB_GETCOUNT, 0, 0);
  if (listed == LB_ERR) return;
  const int first = ParseHistoryFirst(store_.Read("first", "0"));
  for (int i = 0; i < listed; ++i) {
    if (LowerCase(ui::ListText(list_, i)) == query) return;
  }
  const HistoryStep step = NextHistoryStep(static_cast<int>(listed), first);
  if (step.dropOldest) SendMessageA(list_, LB_DELETESTRING, kHistorySlots - 1, 0);
  if (!store_.Write(std::to_string(step.slot), query)) return;
  if (!store_.Write("first", std::to_string(step.first))) return;
  SendMessageA(list_, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(typed.c_str()));
}

bool SearchHistory::Selected(std::string* entry) const {
  const LRESULT selected = SendMessageA(list_, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return false;
  *entry = ui::ListText(list_, static_cast<int>(selected));
  return true;
}

}  // namespace quorbix
