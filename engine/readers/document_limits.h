// The sizes that bound what one document may cost the build: a container file (a zip
// package, a compound file) is read whole up to kMaxContainerSize, and the text taken
// from one document stops at kMaxTakenText bytes, as a text file does.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorbix {

constexpr uint32_t kMaxContainerSize = 64u << 20;  // 64 MiB on disk
constexpr size_t kMaxTakenText = 3u << 20;         // 3 MiB of text

}  // namespace quorbix
