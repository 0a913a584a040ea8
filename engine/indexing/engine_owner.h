// What the engine core reports to its owner while an index build runs. The
// automation object turns these into its events; tests record them.
#pragma once

#include <cstdint>

#include "engine/platform/hresult.h"

namespace quorbix {

class EngineOwner {
 public:
  virtual ~EngineOwner() = default;
  // n files have been listed by the scan so far.
  virtual HRESULT NotifyFilesFound(int32_t n) = 0;
  // n documents have been read and committed so far.
  virtual HRESULT NotifyFilesCompiled(int32_t n) = 0;
};

}  // namespace quorbix
