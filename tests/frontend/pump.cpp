#include "tests/frontend/pump.h"

#include <windows.h>

#include "frontend/ui/window.h"

namespace quorbix {
namespace testing {

namespace {

void DispatchWaiting() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (ui::HandleDialogKeys(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

void Pump() {
  for (int round = 0; round < 3; ++round) {
    DispatchWaiting();
    Sleep(10);
  }
}

void PumpUntil(const std::function<bool()>& done) {
  for (int round = 0; round < 200 && !done(); ++round) {
    DispatchWaiting();
    if (!done()) Sleep(10);
  }
}

}  // namespace testing
}  // namespace quorbix
