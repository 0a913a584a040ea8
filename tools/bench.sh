#!/usr/bin/env bash
# The benchmarks.
#
#   tools/bench.sh [options]        Quorbix against SQLite FTS5, Recoll and ripgrep on a
#                                   corpus of real documentation: installs the peers and the
#                                   documentation packages, builds Quorbix (native Release in
#                                   build/bench, the Windows build in build/windows), prints
#                                   one table and writes it to build/bench/results.md.
#                                   Options go to bench/compare.py (--help lists them).
#   tools/bench.sh micro [args]     The Google Benchmark programs of the native Release build;
#                                   args go to the benchmark program, e.g.
#                                   tools/bench.sh micro --benchmark_filter=Scan
#                                   (--benchmark_... arguments alone mean micro as well).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
jobs="${QUORBIX_JOBS:-$(nproc)}"

configure_native_release() {
  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DQUORBIX_SANITIZE=OFF -DQUORBIX_FUZZ=OFF -DQUORBIX_BENCH=ON -DQUORBIX_WERROR=ON >/dev/null
}

if [ "${1:-}" = micro ] || [[ "${1:-}" == --benchmark* ]]; then
  [ "${1:-}" = micro ] && shift
  configure_native_release
  cmake --build build/bench -j "$jobs" --target quorbix_bench
  exec build/bench/bench/quorbix_bench "$@"
fi

# The peers and the corpus's packages; Python's sqlite3 (with FTS5) comes with python3.
bench_packages=(linux-doc-6.1 python3.11-doc ripgrep recollcmd python3 util-linux)
missing=()
for p in "${bench_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "bench: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

bash tools/setup.sh
configure_native_release
cmake --build build/bench -j "$jobs" --target engine_timer
bash tools/build.sh windows

source tools/wine-env.sh
wine regsvr32 /s "$(winepath -w build/windows/engine/interface/quorbix.dll)"
python3 bench/compare.py --build build "$@"
