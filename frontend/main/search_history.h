// The search history: the latest 50 distinct searches whose words were all
// found, newest first in the history list, kept in the settings store as a ring
// of 50 numbered slots with the pointer "first" to the slot that the next entry
// overwrites once all 50 are in use.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "frontend/ui/settings_store.h"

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

class SearchHistory {
 public:
  // list: the history list box (not owned; it outlives this object); settingsKey: the
  // settings section below HKEY_CURRENT_USER.
  SearchHistory(HWND list, std::string settingsKey);

  // Fills the list from the store, newest entry at the top.
  void Load();
  // Records typed at the top of the list and, in lower case, in the store; nothing when
  // the list holds it already in any letter case. A refused store write ends the recording.
  void Add(const std::string& typed);
  // The selected entry's text; false when none is selected.
  bool Selected(std::string* entry) const;

 private:
  HWND list_;
  SettingsStore store_;
};

}  // namespace quorbix
