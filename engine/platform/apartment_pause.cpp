#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/platform/apartment_wait.h"

namespace quorbix {

void PauseDispatching(uint32_t ms) {
  for (uint32_t left = ms; left > 0;) {
    DispatchApartmentMessages();
    const uint32_t step = std::min(left, kPauseDispatchEveryMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(step));
    left -= step;
  }
  DispatchApartmentMessages();
}

}  // namespace quorbix
