#include "engine/platform/word_automation.h"

namespace quorbix {

WordAutomation* PlatformWordAutomation();  // word_automation_win32.cpp or _posix.cpp

namespace {
WordAutomation* g_testAutomation = nullptr;
}

WordDocument::~WordDocument() = default;
WordApplication::~WordApplication() = default;
WordAutomation::~WordAutomation() = default;

WordAutomation* WordAutomation::Default() {
  return g_testAutomation != nullptr ? g_testAutomation : PlatformWordAutomation();
}

void WordAutomation::SetDefaultForTesting(WordAutomation* automation) {
  g_testAutomation = automation;
}

}  // namespace quorbix
