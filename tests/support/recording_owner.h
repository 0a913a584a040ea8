// An engine owner for tests that records the progress reports of builds, in order.
#pragma once

#include <string>
#include <vector>

#include "engine/indexing/engine_owner.h"

namespace quorbix {
namespace testing {

class RecordingOwner : public EngineOwner {
 public:
  HRESULT NotifyFilesFound(int32_t n) override {
    events.push_back("found " + std::to_string(n));
    return S_OK;
  }
  HRESULT NotifyFilesCompiled(int32_t n) override {
    events.push_back("compiled " + std::to_string(n));
    return S_OK;
  }
  std::vector<std::string> events;  // "found N" and "compiled N"
};

}  // namespace testing
}  // namespace quorbix
