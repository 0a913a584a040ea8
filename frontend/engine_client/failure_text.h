// The words the front end shows for a failure: the engine's own codes in plain
// language, the system's description for the rest, and what a failed index
// build means to the user.
#pragma once

#include <windows.h>

#include <string>

#include "engine/interface/iengine.h"

namespace quorbix {

// The description of hr as the engine or the system words it, followed by its code.
std::string FailureDescription(HRESULT hr);

// The folder that holds engine's index, ending in a backslash, as the engine tells it
// (IEngine2::IndexFolder), in UTF-8; empty when engine is null or does not tell it.
std::string IndexFolder(IEngine* engine);

// What the user is told when index returned hr (anything but S_OK): why the build did not
// give a new index, and that the saved one is kept. indexFolder is named when the index
// could not be written there; detail, the engine's own description of the failure (its
// error information, naming what stood in the way), replaces the guess at why when given.
// In UTF-8, as indexFolder and detail are.
std::string IndexFailureMessage(HRESULT hr, const std::string& indexFolder,
                                const std::string& detail = std::string());

}  // namespace quorbix
