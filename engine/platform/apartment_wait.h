// Waits on a thread that may hold a single-threaded COM apartment. Such a thread must go on
// dispatching the messages sent to it while it waits: COM's calls into the apartment, and
// the broadcasts that other programs send to every window and wait for (a theme or
// setting change). The build runs on the client's thread, in the client's apartment.
#pragma once

#include <cstdint>

namespace quorbix {

// Dispatches the messages waiting for the calling thread when it holds a single-threaded
// apartment; does nothing on any other thread (or on the native build).
void DispatchApartmentMessages();

}  // namespace quorbix
