// The clocks of the benchmark programs: elapsed time from the platform's high-resolution
// counter, and the CPU time and peak memory of the whole process.
#pragma once

#include <cstdint>

namespace quorbix {
namespace bench {

// Seconds since an arbitrary fixed point; only differences mean anything.
double WallSeconds();
// User and kernel CPU seconds this process has used so far, all threads together.
double CpuSeconds();
// The largest resident memory this process has had so far, in bytes.
uint64_t PeakMemoryBytes();

}  // namespace bench
}  // namespace quorbix
