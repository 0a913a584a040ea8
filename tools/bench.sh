#!/usr/bin/env bash
# Builds the benchmarks in a native Release build without sanitizers (build/bench) and
# runs them. Arguments are passed on to the benchmark program, e.g.
#   tools/bench.sh --benchmark_filter=Scan
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
jobs="${QUORBIX_JOBS:-$(nproc)}"

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DQUORBIX_SANITIZE=OFF -DQUORBIX_FUZZ=OFF -DQUORBIX_BENCH=ON -DQUORBIX_WERROR=ON >/dev/null
cmake --build build/bench -j "$jobs" --target quorbix_bench
build/bench/bench/quorbix_bench "$@"
