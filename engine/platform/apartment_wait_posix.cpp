// No apartments, and no messages to dispatch.
#include "engine/platform/apartment_wait.h"

namespace quorbix {

void DispatchApartmentMessages() {}

}  // namespace quorbix
