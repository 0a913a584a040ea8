#!/usr/bin/env bash
# Sets up the machine, builds both builds and runs every test: the native suite
# (with sanitizers) and the Windows suite under Wine, each through ctest.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

bash tools/setup.sh || exit 1
bash tools/build.sh || exit 1
source tools/wine-env.sh
source tools/display.sh

status=0
echo "== native tests (AddressSanitizer, UBSan) =="
(cd build/native && ctest --output-on-failure) || status=1
echo "== Windows tests (Wine) =="
(cd build/windows && ctest --output-on-failure) || status=1
wineserver -k 2>/dev/null || true
exit $status
