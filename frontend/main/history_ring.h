// The arithmetic of the search history's ring of 50 numbered slots in the
// settings store, with the pointer "first" to the slot that the next entry
// overwrites once all 50 are in use.
#pragma once

#include <string>
#include <vector>

namespace quorbix {

constexpr int kHistorySlots = 50;

// Where the next entry goes, given the entries listed now and the stored "first".
struct HistoryStep {
  int slot;         // the slot to write the entry to
  int first;        // the value to store under "first" afterwards
  bool dropOldest;  // the list is full: its bottom entry goes
};
HistoryStep NextHistoryStep(int listed, int first);

// The slots in the order they are read at start-up (oldest first): first to 49, then 0 to
// first - 1.
std::vector<int> HistoryLoadOrder(int first);

// The stored "first" as a slot number: 0 when it is absent, not a whole number, or outside
// the ring.
int ParseHistoryFirst(const std::string& stored);

}  // namespace quorbix
