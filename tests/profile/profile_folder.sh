#!/usr/bin/env bash
# The engine's index and result page in the user's local application data folder when
# that folder's name lies outside the code page: a fresh Wine prefix whose user's folder
# is moved (as a profile of a Chinese or Polish user name is, on a Western Windows) to
# C:\users\<user>\用户 Łódź\AppData\Local, with no index folder chosen through
# QUORBIX_INDEX_DIR. The driver reports what the shell answers for the folder, builds an
# index of a small test folder, searches it and writes the first result page; the files
# must be found under the moved folder and nothing under the usual one.
#   profile_folder.sh PROFILE_DRIVER_EXE WORK
set -uo pipefail
if [ $# -ne 2 ]; then
  echo "usage: profile_folder.sh PROFILE_DRIVER_EXE WORK" >&2
  exit 2
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
driver="$1" work="$2"

# Host file names and the command line carry the folder's name in UTF-8 whatever the
# caller's locale.
export LC_ALL=C.UTF-8
unset QUORBIX_INDEX_DIR
export WINEPREFIX="$work/prefix"
source "$here/tools/wine-env.sh"
trap 'wineserver -k 2>/dev/null' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work/docs"
printf 'alpha beta\r\n' >"$work/docs/note.txt"
printf 'gamma\r\n' >"$work/docs/other.txt"

echo "profile_folder: creating the prefix $WINEPREFIX"
wineboot -i >/dev/null 2>&1
wineserver -w

# The prefix's one user besides Public.
users=()
for dir in "$WINEPREFIX/drive_c/users"/*; do
  [ -d "$dir" ] && [ "$(basename "$dir")" != Public ] && users+=("$(basename "$dir")")
done
if [ "${#users[@]}" -ne 1 ]; then
  echo "profile_folder: expected one user in the prefix, found: ${users[*]:-none}"
  exit 1
fi
user=${users[0]}
moved_name='用户 Łódź'
moved_win="C:\\users\\$user\\$moved_name\\AppData\\Local"
moved_unix="$WINEPREFIX/drive_c/users/$user/$moved_name/AppData/Local"
usual_unix="$WINEPREFIX/drive_c/users/$user/AppData/Local"
mkdir -p "$moved_unix"
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
  /v 'Local AppData' /t REG_EXPAND_SZ /d "%USERPROFILE%\\$moved_name\\AppData\\Local" /f \
  >/dev/null 2>&1 || fail "the user's folder could not be moved in the registry"

wine "$driver" "$(printf 'Z:%s' "${work//\//\\}")\\docs" alpha 2>"$work/driver.err" |
  tr -d '\r' >"$work/driver.out"
status=${PIPESTATUS[0]}
cat "$work/driver.out"
[ "$status" -eq 0 ] || fail "the driver exited with $status: $(cat "$work/driver.err")"

expect_line() {
  grep -qxF "$1" "$work/driver.out" || fail "the driver did not report '$1'"
}
# What the shell answers is the moved folder, or the rest would test nothing.
expect_line "local-app-data $moved_win"
expect_line "index-folder $moved_win\\Quorbix PC Search\\"
expect_line "found 1"
expect_line "page $moved_win\\Quorbix PC Search\\page.rtf"

index_unix="$moved_unix/Quorbix PC Search"
# The six index files and the record of the word rules they were built under.
for f in DictRoot.bin DictWords.bin FileMap.bin FileNames.bin WordMap.bin WordPos.bin WordRules.bin; do
  [ -f "$index_unix/$f" ] || fail "index file $f is not in $index_unix"
done
grep -qF 'note.txt' "$index_unix/page.rtf" 2>/dev/null || fail "the result page does not name note.txt"
! grep -qF 'other.txt' "$index_unix/page.rtf" 2>/dev/null || fail "the result page names other.txt"
[ ! -e "$usual_unix/Quorbix PC Search" ] || fail "something was written under $usual_unix"
# A name the code page lacks, turned into '?' or a look-alike on the way, is another folder.
stray=$(find "$WINEPREFIX/drive_c/users/$user" -name 'Quorbix PC Search' ! -path "$index_unix")
[ -z "$stray" ] || fail "index folders elsewhere: $stray"

if [ "$failures" -gt 0 ]; then
  echo "profile_folder: $failures failure(s)"
  exit 1
fi
echo "profile_folder: passed"
