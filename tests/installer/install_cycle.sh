#!/usr/bin/env bash
# QuorbixSetup.exe as a user meets it, in a fresh Wine prefix: a silent install, the
# installed engine driven by a VBScript client over a test drive (its index in the user's
# own folder, none in the Windows folder), an install and an uninstall refused while the
# program runs, a second install over the first, an index that an earlier version left in
# the Windows folder loaded while the user's folder has none, a silent uninstall that keeps
# the index and the history, one that removes them on request, and one whose first
# uninstaller process is slow to end.
#
# Usage: install_cycle.sh SETUP PROGRAM ENGINE CLIENT_VBS PROBE GUIDS_H WORK_DIR VERSION
#   SETUP      QuorbixSetup.exe          PROGRAM, ENGINE  the built quorbix.exe, quorbix.dll
#   CLIENT_VBS the automation client     PROBE            window_probe.exe
#   GUIDS_H    engine/interface/quorbix_guids.h (the identifiers that registration writes)
#   WORK_DIR   emptied and used for the prefix and the test drive
#   VERSION    the program's version the build was given
# Needs a display (tools/display.sh) for the running program.
set -uo pipefail

if [ $# -ne 8 ]; then
  echo "usage: $0 SETUP PROGRAM ENGINE CLIENT_VBS PROBE GUIDS_H WORK_DIR VERSION" >&2
  exit 2
fi
setup=$1 program=$2 engine=$3 client=$4 probe=$5 guids=$6 work=$7 version=$8
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if [ -z "${DISPLAY:-}" ]; then
  echo "install_cycle: no display; source tools/display.sh first" >&2
  exit 1
fi

rm -rf "$work"
mkdir -p "$work/drive"
export WINEPREFIX="$work/prefix"
# Besides the project's overrides: no Linux menu entries for the test's shortcut.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d;winemenubuilder.exe=d"
# shellcheck source=tools/wine-env.sh
source "$here/../../tools/wine-env.sh"
trap 'wineserver -k 2>/dev/null' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
step() { echo "== $(date +%T) $*"; }

guid() { grep -o "^#define QUORBIX_$1_TEXT \"{[0-9A-F-]*}\"" "$guids" | grep -o '{.*}'; }
clsid=$(guid CLSID_ENGINE)
libid=$(guid LIBID_QUORBIXLIB)
iid_engine=$(guid IID_IENGINE)
iid_events=$(guid DIID_IENGINEEVENTS)
if [ -z "$clsid" ] || [ -z "$libid" ] || [ -z "$iid_engine" ] || [ -z "$iid_events" ]; then
  echo "install_cycle: identifiers not found in $guids" >&2
  exit 1
fi

# Where things are, as Windows and as this shell see them.
dir_win='C:\Program Files\Quorbix PC Search'
dir_unix="$WINEPREFIX/drive_c/Program Files/Quorbix PC Search"
start_menu_unix="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
shortcut_unix="$start_menu_unix/Quorbix PC Search.lnk"
windows_dir_unix="$WINEPREFIX/drive_c/windows"
index_dir_unix=  # the user's own folder, known once the prefix exists
# The six index files and the record of the word rules they were built under.
index_files=(DictRoot.bin DictWords.bin FileMap.bin FileNames.bin WordMap.bin WordPos.bin WordRules.bin)
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorbix PC Search'
history_key='HKCU\Software\VB and VBA Program Settings\Quorbix\SearchHistory'
engine_keys=("HKCR\\Quorbix.Engine" "HKCR\\Quorbix.Engine.1" "HKCR\\CLSID\\$clsid"
  "HKCR\\TypeLib\\$libid" "HKCR\\Interface\\$iid_engine" "HKCR\\Interface\\$iid_events")
installed_files=(quorbix.exe quorbix.dll uninstall.exe)

key_exists() { wine reg query "$1" >/dev/null 2>&1; }
# The data of one value (the default value when name is empty), as reg shows it.
reg_value() {
  local selector=(/v "$2")
  [ -n "$2" ] || selector=(/ve)
  wine reg query "$1" "${selector[@]}" 2>/dev/null | tr -d '\r' |
    sed -n 's/^    .*    REG_[A-Z_]*    //p' | head -n 1
}
expect_value() {  # key name expected
  local got listing
  got=$(reg_value "$1" "$2")
  [ "$got" = "$3" ] && return
  fail "$1 ${2:-(default)} is '$got', expected '$3'"
  # What reg lists there tells a missing value from a read that failed.
  listing=$(wine reg query "$1" 2>&1 | tr -d '\r')
  echo "  reg query exited with $?: $listing"
}
run_setup() { wine "$setup" "$@" >"$work/setup.out" 2>&1; }

expect_installed() {
  local f
  for f in "${installed_files[@]}"; do
    [ -f "$dir_unix/$f" ] || fail "$f not installed"
  done
  cmp -s "$program" "$dir_unix/quorbix.exe" || fail "installed quorbix.exe is not the built one"
  cmp -s "$engine" "$dir_unix/quorbix.dll" || fail "installed quorbix.dll is not the built one"
  for k in "${engine_keys[@]}"; do key_exists "$k" || fail "$k missing"; done
  expect_value "HKCR\\CLSID\\$clsid\\InprocServer32" "" "$dir_win\\quorbix.dll"
  expect_value "HKCR\\Quorbix.Engine\\CLSID" "" "$clsid"
  expect_value "HKCR\\TypeLib\\$libid\\1.0\\0\\win64" "" "$dir_win\\quorbix.dll"
  [ -f "$shortcut_unix" ] || fail "no start-menu shortcut"
  grep -qaF "$dir_win\\quorbix.exe" "$shortcut_unix" 2>/dev/null ||
    fail "the shortcut does not lead to the installed quorbix.exe"
  expect_value "$uninstall_key" DisplayName "Quorbix PC Search"
  expect_value "$uninstall_key" DisplayVersion "$version"
  expect_value "$uninstall_key" Publisher "Quorbix"
  expect_value "$uninstall_key" InstallLocation "$dir_win"
  expect_value "$uninstall_key" UninstallString "\"$dir_win\\uninstall.exe\""
  expect_value "$uninstall_key" QuietUninstallString "\"$dir_win\\uninstall.exe\" /S"
  # EstimatedSize is in KiB and covers at least the two programs.
  local size minimum
  size=$(($(reg_value "$uninstall_key" EstimatedSize)))
  minimum=$((($(stat -c %s "$program") + $(stat -c %s "$engine")) / 1024))
  [ "$size" -ge "$minimum" ] || fail "EstimatedSize $size KiB, the programs alone take $minimum"
}

expect_index() {  # present|absent [folder, the user's own by default]
  local f dir=${2:-$index_dir_unix}
  for f in "${index_files[@]}"; do
    if [ "$1" = present ]; then
      [ -f "$dir/$f" ] || fail "index file $f is gone from $dir"
    else
      [ ! -e "$dir/$f" ] || fail "index file $f is in $dir"
    fi
  done
}

expect_uninstalled() {
  local f k
  for f in "${installed_files[@]}"; do [ ! -e "$dir_unix/$f" ] || fail "$f left behind"; done
  [ ! -e "$dir_unix" ] || fail "the program folder is left behind"
  [ ! -e "$shortcut_unix" ] || fail "the shortcut is left behind"
  for k in "${engine_keys[@]}" "$uninstall_key"; do
    ! key_exists "$k" || fail "$k left behind"
  done
}

# The uninstaller hands its work to a copy of itself in the temporary folder and ends at
# once; the prefix's server ends when that copy has finished too.
uninstall_and_wait() {  # uninstaller arguments...
  wine "$@" >"$work/uninstall.out" 2>&1
  wineserver -w
}

# Runs the automation client against the installed engine; its output goes to client.out.
run_client() {
  wine cscript //nologo "$(winepath -w "$client")" 'T:\' 'C:\page.html' 2>&1 |
    tr -d '\r' >"$work/client.out"
}
expect_client_line() {
  grep -qxF "$1" "$work/client.out" || fail "client did not report '$1': $(cat "$work/client.out")"
}

step "fresh prefix"
wineboot -i >/dev/null 2>&1
wineserver -w
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
local_app_data=$(wine cmd /c echo '%LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
index_dir_unix="$(winepath -u "$local_app_data" 2>/dev/null | tr -d '\r')/Quorbix PC Search"
[ -n "$local_app_data" ] || fail "the prefix names no local application data folder"

step "silent install"
run_setup /S || fail "silent install exited with $?"
expect_installed

step "the installed engine indexes a test drive and finds a word"
printf 'apple banana\r\n' >"$work/drive/a.txt"
printf 'apple cherry chestnut\r\n' >"$work/drive/b.txt"
printf 'date\r\n' >"$work/drive/c.txt"
ln -sfn "$work/drive" "$WINEPREFIX/dosdevices/t:"
run_client
expect_client_line "create IEngine"
expect_client_line "NoOfIndexedFiles 3"
expect_client_line "InitSearch apple True"
expect_client_line "ExecuteSearch 2"
grep -qF 'T:\a.txt' "$WINEPREFIX/drive_c/page.html" 2>/dev/null ||
  fail "the result page does not list T:\\a.txt"
expect_index present
expect_index absent "$windows_dir_unix"

step "install and uninstall refused while the program runs"
wine "$dir_win\\quorbix.exe" >"$work/program.out" 2>&1 &
program_pid=$!
if wine "$probe" wait QuorbixMainWindow; then
  run_setup /S
  status=$?
  [ "$status" -eq 2 ] || fail "install while the program runs exited with $status, expected 2"
  # In place (_?=, which takes no quotes: the short form of the folder), so that the
  # uninstaller's own exit code comes back.
  wine "$dir_win\\uninstall.exe" /S "_?=$(winepath -s "$dir_win" | tr -d '\r')" \
    >"$work/uninstall.out" 2>&1
  status=$?
  [ "$status" -eq 2 ] || fail "uninstall while the program runs exited with $status, expected 2"
  expect_installed
  wine "$probe" close QuorbixMainWindow || fail "the program's window did not close"
else
  fail "the installed program showed no main window: $(cat "$work/program.out")"
fi
wait "$program_pid" 2>/dev/null

step "install and uninstall refused while a client without a window holds the engine"
# As a copy in another user's session would: no window on this desktop, the files held.
wine "$probe" hold "$dir_win\quorbix.dll" >"$work/holder.out" 2>&1 &
holder_pid=$!
for _ in $(seq 100); do grep -q holding "$work/holder.out" 2>/dev/null && break; sleep 0.1; done
if grep -q holding "$work/holder.out"; then
  run_setup /S
  status=$?
  [ "$status" -eq 2 ] || fail "install while the engine is held exited with $status, expected 2"
  wine "$dir_win\uninstall.exe" /S "_?=$(winepath -s "$dir_win" | tr -d '\r')" \
    >"$work/uninstall.out" 2>&1
  status=$?
  [ "$status" -eq 2 ] || fail "uninstall while the engine is held exited with $status, expected 2"
  expect_installed
else
  fail "the holder did not load the installed engine: $(cat "$work/holder.out")"
fi
kill "$holder_pid" 2>/dev/null
wait "$holder_pid" 2>/dev/null

step "second install over the first"
run_setup /S || fail "second install exited with $?"
expect_installed
run_client
expect_client_line "NoOfIndexedFiles 3"  # the index of the first install, loaded by init
expect_client_line "ExecuteSearch 2"

step "an index in the Windows folder is read while the user's folder has none, never written"
mkdir -p "$work/old"
for f in "${index_files[@]}"; do mv "$index_dir_unix/$f" "$windows_dir_unix/$f"; done
cp -p "${index_files[@]/#/$windows_dir_unix/}" "$work/old/"
rm -f "$work/drive/c.txt"
run_client
[ "$(grep -m1 '^NoOfIndexedFiles' "$work/client.out")" = "NoOfIndexedFiles 3" ] ||
  fail "init did not load the Windows folder's index: $(cat "$work/client.out")"
expect_client_line "NoOfIndexedFiles 2"  # the new index, saved in the user's folder
expect_index present
for f in "${index_files[@]}"; do
  cmp -s "$work/old/$f" "$windows_dir_unix/$f" || fail "the Windows folder's $f was changed"
done

step "silent uninstall keeps the index and the history"
wine reg add "$history_key" /v 0 /d apple /f >/dev/null 2>&1
quiet=$(reg_value "$uninstall_key" QuietUninstallString)
quiet_program=$(sed -n 's/^"\([^"]*\)".*$/\1/p' <<<"$quiet")
quiet_arguments=$(sed -n 's/^"[^"]*" *//p' <<<"$quiet")
# shellcheck disable=SC2086  # the arguments are words
uninstall_and_wait "$quiet_program" $quiet_arguments
expect_uninstalled
expect_index present
expect_index present "$windows_dir_unix"
expect_value "$history_key" 0 apple

step "an installation in another folder is upgraded there"
default_dir_unix=$dir_unix
dir_win='C:\Apps\Quorbix'  # /D= takes no quotes, so a folder without spaces
dir_unix="$WINEPREFIX/drive_c/Apps/Quorbix"
run_setup /S "/D=$dir_win" || fail "install into $dir_win exited with $?"
run_setup /S || fail "second install without a folder exited with $?"
expect_installed
[ ! -e "$default_dir_unix" ] || fail "the second install went to the default folder"

step "uninstall with /REMOVEDATA removes every user's index and history too"
touch "$windows_dir_unix/Unrelated.bin"
# Another user of the machine, signed in (settings loaded), with an index of the current
# version and one of a virtualized earlier version.
other_sid='S-1-5-21-0-0-0-1001'
other_history_key="HKU\\$other_sid\\Software\\VB and VBA Program Settings\\Quorbix\\SearchHistory"
wine reg add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\$other_sid" \
  /v ProfileImagePath /t REG_EXPAND_SZ /d '%SystemDrive%\users\other' /f >/dev/null 2>&1
wine reg add "$other_history_key" /v 0 /d pear /f >/dev/null 2>&1
other_index_unix="$WINEPREFIX/drive_c/users/other/AppData/Local/Quorbix PC Search"
other_store_unix="$WINEPREFIX/drive_c/users/other/AppData/Local/VirtualStore/Windows"
mkdir -p "$other_index_unix" "$other_store_unix"
# The other user's save was cut off half-way: new files, old ones kept aside, the marker.
for f in "${index_files[@]}"; do
  cp "$work/old/$f" "$other_index_unix/$f"
  cp "$work/old/$f" "$other_index_unix/$f.new"
  cp "$work/old/$f" "$other_index_unix/$f.old"
  cp "$work/old/$f" "$other_store_unix/$f"
done
touch "$other_index_unix/Quorbix_save.tmp"
touch "$other_store_unix/Unrelated.bin"
uninstall_and_wait "$dir_win\\uninstall.exe" /S /REMOVEDATA
expect_uninstalled
# Nothing of the engine's: the user's folder is gone with everything in it.
[ ! -e "$index_dir_unix" ] || fail "left in the user's folder: $(ls -A "$index_dir_unix")"
expect_index absent "$windows_dir_unix"
! key_exists "$history_key" || fail "the search history is left behind"
[ -f "$windows_dir_unix/Unrelated.bin" ] || fail "a file that is not the index was removed"
[ ! -e "$other_index_unix" ] || fail "left in another user's folder: $(ls -A "$other_index_unix")"
expect_index absent "$other_store_unix"
[ -f "$other_store_unix/Unrelated.bin" ] || fail "a file beside another user's old index was removed"
! key_exists "$other_history_key" || fail "another user's search history is left behind"

step "a silent uninstall waits for the uninstaller it was started from"
# The first uninstaller process keeps its file until it is wholly gone, which on a busy
# machine can be after its copy has done the rest. Another uninstaller, run in place and
# waiting on its first page, keeps the file the same way until the copy has removed the
# engine and is let go only then.
run_setup /S "/D=$dir_win" || fail "install before the held uninstall exited with $?"
wine "$dir_win\\uninstall.exe" "_?=$(winepath -s "$dir_win" | tr -d '\r')" >"$work/holder.out" 2>&1 &
holder_pid=$!
if wine "$probe" wait '#32770'; then
  wine "$dir_win\\uninstall.exe" /S >"$work/uninstall.out" 2>&1
  for _ in $(seq 300); do [ -e "$dir_unix/quorbix.dll" ] || break; sleep 0.1; done
  [ ! -e "$dir_unix/quorbix.dll" ] || fail "the held uninstall did not remove quorbix.dll"
  sleep 0.5
else
  fail "the uninstaller run in place showed no page: $(cat "$work/holder.out")"
fi
kill "$holder_pid" 2>/dev/null
wait "$holder_pid" 2>/dev/null
wineserver -w
expect_uninstalled

if [ "$failures" -gt 0 ]; then
  echo "install_cycle: $failures failure(s)"
  exit 1
fi
echo "install_cycle: passed"
