// The front-end tests' message pump: this thread's waiting messages go through
// the same dialog-key handling as in the program's own message loop.
#pragma once

#include <functional>

namespace quorbix {
namespace testing {

// Dispatches the waiting messages, in a few short rounds so that what they post runs too.
void Pump();
// Pumps until done() holds or about two seconds have passed.
void PumpUntil(const std::function<bool()>& done);

}  // namespace testing
}  // namespace quorbix
