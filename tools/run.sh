#!/usr/bin/env bash
# Sets up the machine, builds the Windows build, registers the engine in the
# project's Wine prefix and starts the front end, quorbix.exe, under Wine.
# Starts a virtual display (Xvfb) when there is none. Waits until the program ends.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash tools/setup.sh
bash tools/build.sh windows
source tools/wine-env.sh

# On a real desktop the window manager frames the windows; a virtual display has none.
if [ -z "${DISPLAY:-}" ]; then
  managed=N
else
  managed=Y
fi
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f >/dev/null 2>&1 || true
if [ "$managed" = N ]; then
  # No display: a private one, and a prefix server that opens its desktop on it.
  source tools/display.sh
  echo "run: started a virtual display $DISPLAY"
fi

dll="$(winepath -w "$here/build/windows/engine/interface/quorbix.dll")"
wine regsvr32 /s "$dll"
echo "run: registered $dll"
echo "run: starting quorbix.exe"
wine "$here/build/windows/frontend/quorbix.exe"
