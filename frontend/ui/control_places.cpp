#include "frontend/ui/control_places.h"

#include <utility>
#include <vector>

#include "frontend/ui/layout.h"

namespace quorbix {
namespace ui {

namespace {

RECT PlaceInParent(HWND control, HWND parent) {
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// Every control below parent that Scale moves, with its place in its parent.
void CollectPlaces(HWND parent, std::vector<std::pair<HWND, RECT>>* places) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    places->emplace_back(child, PlaceInParent(child, parent));
    if (IsContainer(child)) CollectPlaces(child, places);
  }
}

RECT ScaledRect(const RECT& place, int fromDpi, int toDpi) {
  return {MulDiv(place.left, toDpi, fromDpi), MulDiv(place.top, toDpi, fromDpi),
          MulDiv(place.right, toDpi, fromDpi), MulDiv(place.bottom, toDpi, fromDpi)};
}

}  // namespace

void ControlPlaces::Scale(HWND topLevel, int fromDpi, int toDpi) {
  if (fromDpi <= 0 || toDpi <= 0 || fromDpi == toDpi) return;
  // All places are read before any moves, so that no control's own reaction to a new size
  // of its parent is scaled a second time.
  std::vector<std::pair<HWND, RECT>> places;
  CollectPlaces(topLevel, &places);
  std::map<HWND, Record> records;
  for (const auto& [control, place] : places) {
    auto known = records_.find(control);
    Record record = {place, fromDpi, {}};
    if (known != records_.end() && EqualRect(&known->second.scaled, &place)) {
      record = known->second;
    }
    const RECT target = ScaledRect(record.given, record.givenDpi, toDpi);
    SetWindowPos(control, nullptr, target.left, target.top, target.right - target.left,
                 target.bottom - target.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    record.scaled = PlaceInParent(control, GetParent(control));
    records.emplace(control, record);
  }
  records_ = std::move(records);
}

}  // namespace ui
}  // namespace quorbix
