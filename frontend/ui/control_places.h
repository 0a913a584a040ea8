// The places of a top-level window's controls scaled from one DPI to another. Each control
// keeps the place it was given at the DPI it was given for, so that moving between monitors
// of other scales and back brings it back where it was, without a pixel of rounding added
// at each change.
#pragma once

#include <windows.h>

#include <map>

namespace quorbix {
namespace ui {

class ControlPlaces {
 public:
  // Moves and sizes every control below topLevel from fromDpi to toDpi, each edge scaled:
  // the window's own children and those of its containers, not the parts that a system
  // control makes and places itself. A control that the program placed since the last
  // scaling is scaled from that place.
  void Scale(HWND topLevel, int fromDpi, int toDpi);
  // Forgets every control (the window is gone).
  void Clear() { records_.clear(); }

 private:
  struct Record {
    RECT given;    // the place the program gave the control
    int givenDpi;  // the DPI of that place
    RECT scaled;   // where the last scaling put it
  };
  std::map<HWND, Record> records_;
};

}  // namespace ui
}  // namespace quorbix
