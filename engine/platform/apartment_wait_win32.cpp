#include "engine/platform/apartment_wait.h"

#include <windows.h>
#include <objbase.h>

namespace quorbix {

namespace {

bool InSingleThreadedApartment() {
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
  if (FAILED(CoGetApartmentType(&type, &qualifier))) return false;
  return type == APTTYPE_STA || type == APTTYPE_MAINSTA;
}

}  // namespace

void DispatchApartmentMessages() {
  if (!InSingleThreadedApartment()) return;
  // Messages sent from other threads and processes, handled where they are; the posted
  // ones stay in the queue for the client's own loop (its WM_QUIT too).
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  // COM's own modal wait, which dispatches what the apartment must answer; the event is
  // never set, so the wait ends at once after dispatching.
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (never == nullptr) return;
  DWORD index = 0;
  CoWaitForMultipleHandles(0, 0, 1, &never, &index);
  CloseHandle(never);
}

}  // namespace quorbix
