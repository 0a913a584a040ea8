#!/usr/bin/env bash
# The end-to-end test of quorbix.exe: a fresh Wine prefix with the engine registered,
# a test drive T: for the generated documents, a recording handler for "open" on .txt
# and .htm files, then e2e_driver.exe through the walk, and once more after the engine
# is unregistered. The walk's build must leave the index in the user's own folder and
# nothing of it in the Windows folder. Screenshots are turned into PNG files in WORK/screenshots.
#   run_e2e.sh QUORBIX_EXE QUORBIX_DLL E2E_DRIVER_EXE OPEN_RECORDER_EXE WORK
set -uo pipefail
if [ $# -ne 5 ]; then
  echo "usage: run_e2e.sh QUORBIX_EXE QUORBIX_DLL E2E_DRIVER_EXE OPEN_RECORDER_EXE WORK" >&2
  exit 2
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
program="$1" engine="$2" driver="$3" recorder="$4" work="$5"

export WINEPREFIX="$work/prefix"
source "$here/tools/wine-env.sh"
corpus="$work/corpus"
shots="$work/screenshots"
opened="$work/opened.txt"

# The Windows form of a host path (drive Z: is the host's root).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

xvfb=""
finish() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
}
trap finish EXIT

# Wine's programs show their windows on the display that the prefix's first program
# found: always a private virtual display, wide enough for the main window at 192 DPI
# (1613 by 1133 pixels). The caller's display may be smaller (the test run's own is
# 1280 by 1024, which clips that window) and may show other programs' windows over the
# ones whose pixels are counted.
for n in $(seq 130 160); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  break
done
[ -n "$xvfb" ] || { echo "e2e: no free display number for a private Xvfb"; exit 1; }

wineserver -k 2>/dev/null  # a server left by an interrupted run
wineserver -w 2>/dev/null
rm -rf "$WINEPREFIX" "$corpus" "$shots" "$opened"
mkdir -p "$WINEPREFIX" "$corpus" "$shots"

started=$(date +%s)
echo "e2e: creating the prefix $WINEPREFIX"
wineboot -i >/dev/null 2>&1
wineserver -w
ln -s "$corpus" "$WINEPREFIX/dosdevices/t:"

bash "$here/tools/wine-fonts.sh" || exit 1
settings="$work/settings.reg"
# A string value of a .reg file: backslashes and quotes escaped.
reg_string() {
  local s="${1//\\/\\\\}"
  printf '%s' "${s//\"/\\\"}"
}
recorder_command="\"$(windows_path "$recorder")\" \"$(windows_path "$opened")\" \"%1\""
cat >"$settings" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
"Managed"="N"

[HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives]
"t:"="hd"

[HKEY_CLASSES_ROOT\\.txt]
@="QuorbixTest.Document"

[HKEY_CLASSES_ROOT\\.htm]
@="QuorbixTest.Document"

[HKEY_CLASSES_ROOT\\QuorbixTest.Document\\shell\\open\\command]
@="$(reg_string "$recorder_command")"
REG
wine regedit /S "$(windows_path "$settings")" >/dev/null 2>&1 || { echo "e2e: settings failed"; exit 1; }
wine regsvr32 /s "$(windows_path "$engine")" >/dev/null 2>&1 || { echo "e2e: registering failed"; exit 1; }
# The drive services read the drives when they start: a new start sees T: as a fixed drive.
wineserver -w
# One server for the rest of the test instead of one per program start; it ends by
# itself shortly after the last program should this script be killed.
wineserver -p10
echo "e2e: prefix ready after $(( $(date +%s) - started )) s"

status=0
# run_driver SECONDS ARGUMENTS...: the driver with a time limit that ends a hung walk
# within the test's own limit.
run_driver() {
  local limit="$1" log="$work/driver.log"
  shift
  # A GUI program started from a console program keeps its output open: a file, no pipe.
  timeout "$limit" wine "$driver" --program "$(windows_path "$program")" \
    --shots "$(windows_path "$shots")\\" "$@" >"$log" 2>&1
  local rc=$?
  cat "$log"
  [ $rc -eq 0 ] || status=1
}
run_driver 240 --corpus 'T:\' --opened "$(windows_path "$opened")"
local_app_data=$(wine cmd /c echo '%LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
index_dir="$(winepath -u "$local_app_data" 2>/dev/null | tr -d '\r')/Quorbix PC Search"
for f in DictRoot.bin DictWords.bin FileMap.bin FileNames.bin WordMap.bin WordPos.bin; do
  [ -f "$index_dir/$f" ] || { echo "e2e: FAIL: the build left no $f in $index_dir"; status=1; }
  [ ! -e "$WINEPREFIX/drive_c/windows/$f" ] || { echo "e2e: FAIL: $f in the Windows folder"; status=1; }
done

# The windows once more, each set once, at the DPI settings of today's screens (Wine takes
# the DPI from LogPixels when its server starts), then in a high-contrast colour scheme with
# the visual styles off, as Windows shows one.
restart_server() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  wineserver -p10
}
for dpi in 96 120 144 192; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  restart_server
  run_driver 60 --look "dpi$dpi"
done
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
contrast="$work/contrast.reg"
cat >"$contrast" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\ThemeManager]
"ThemeActive"="0"

[HKEY_CURRENT_USER\Control Panel\Colors]
"ActiveBorder"="255 255 255"
"ActiveTitle"="0 0 255"
"AppWorkspace"="0 0 0"
"Background"="0 0 0"
"ButtonAlternateFace"="0 0 0"
"ButtonDkShadow"="255 255 255"
"ButtonFace"="0 0 0"
"ButtonHilight"="255 255 255"
"ButtonLight"="255 255 255"
"ButtonShadow"="128 128 128"
"ButtonText"="255 255 255"
"GradientActiveTitle"="0 0 255"
"GradientInactiveTitle"="0 255 0"
"GrayText"="63 242 63"
"Hilight"="26 235 255"
"HilightText"="0 0 0"
"HotTrackingColor"="255 255 0"
"InactiveBorder"="255 255 255"
"InactiveTitle"="0 255 0"
"InactiveTitleText"="0 0 0"
"InfoText"="255 255 255"
"InfoWindow"="0 0 0"
"Menu"="0 0 0"
"MenuBar"="0 0 0"
"MenuHilight"="26 235 255"
"MenuText"="255 255 255"
"Scrollbar"="0 0 0"
"TitleText"="255 255 255"
"Window"="0 0 0"
"WindowFrame"="255 255 255"
"WindowText"="255 255 255"
REG
wine regedit /S "$(windows_path "$contrast")" >/dev/null 2>&1 || { echo "e2e: colours failed"; status=1; }
restart_server
run_driver 60 --look contrast --contrast
wine regsvr32 /u /s "$(windows_path "$engine")" >/dev/null 2>&1 || { echo "e2e: unregistering failed"; status=1; }
run_driver 40 --without-engine

if command -v convert >/dev/null; then
  for bmp in "$shots"/*.bmp; do
    [ -e "$bmp" ] || continue
    convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
  done
fi
echo "e2e: screenshots in $shots; took $(( $(date +%s) - started )) s"
exit $status
