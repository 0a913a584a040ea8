#!/usr/bin/env bash
# Sets up the machine, builds the product and starts it under Wine.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash tools/setup.sh
bash tools/build.sh windows
echo "run: the engine is built (build/windows); the front end is not part of this version yet."
