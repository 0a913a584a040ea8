#include "frontend/main/history_ring.h"

#include <cstdlib>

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

}  // namespace quorbix
