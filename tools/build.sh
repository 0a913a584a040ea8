#!/usr/bin/env bash
# Configures and builds both builds: build/native (clang, AddressSanitizer and
# UBSan, fuzz targets) and build/windows (the Windows x64 product, mingw-w64).
# Pass "native" or "windows" to build only one.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
source tools/wine-env.sh

which_builds="${1:-all}"
jobs="${QUORBIX_JOBS:-$(nproc)}"

if [ "$which_builds" = all ] || [ "$which_builds" = native ]; then
  cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DQUORBIX_SANITIZE=ON -DQUORBIX_FUZZ=ON -DQUORBIX_WERROR=ON >/dev/null
  cmake --build build/native -j "$jobs"
fi

if [ "$which_builds" = all ] || [ "$which_builds" = windows ]; then
  cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DQUORBIX_WERROR=ON >/dev/null
  cmake --build build/windows -j "$jobs"
  if [ -z "${QUORBIX_SIGN_PFX:-}" ]; then
    echo "build: quorbix.dll, quorbix.exe and the installer are unsigned" \
      "(QUORBIX_SIGN_PFX names no code-signing certificate)"
  fi
fi
