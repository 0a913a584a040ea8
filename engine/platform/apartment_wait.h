// Waits on a thread that may hold a single-threaded COM apartment. Such a thread must go on
// dispatching the messages sent to it while it waits: COM's calls into the apartment, and
// the broadcasts that other programs send to every window and wait for (a theme or
// setting change). The build and the search run on the client's thread, in the client's
// apartment.
#pragma once

#include <cstdint>

namespace quorbix {

// How often a waiting thread of a single-threaded apartment looks for sent messages.
constexpr uint32_t kPauseDispatchEveryMs = 10;

// Dispatches the messages waiting for the calling thread when it holds a single-threaded
// apartment; does nothing on any other thread (or on the native build).
void DispatchApartmentMessages();

// Sleeps for ms milliseconds, dispatching as DispatchApartmentMessages does every
// kPauseDispatchEveryMs meanwhile.
void PauseDispatching(uint32_t ms);

}  // namespace quorbix
