// Without the platform's automation there is no Word to start.
#include "engine/platform/word_automation.h"

namespace quorbix {

namespace {

class NoWord : public WordAutomation {
 public:
  std::unique_ptr<WordApplication> Start() override { return nullptr; }
};

}  // namespace

WordAutomation* PlatformWordAutomation() {
  static NoWord automation;
  return &automation;
}

}  // namespace quorbix
