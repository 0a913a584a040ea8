#!/usr/bin/env bash
# Fetches the sources of the libraries that Debian packages natively but not for mingw-w64
# (minizip, expat) from Debian's own source packages, at the versions of the installed
# native -dev packages, into build/deps. The Windows build compiles them from there and
# links them statically (cmake/windows-deps.cmake). Safe to run again: it skips what is
# already there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$here/build/deps"

# source package, binary package whose version it must match, a file that shows it unpacked
wanted=(
  "minizip libminizip-dev unzip.c"
  "expat libexpat1-dev expat/lib/xmlparse.c"
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

missing=()
for row in "${wanted[@]}"; do
  read -r source binary probe <<<"$row"
  version="$(dpkg-query -W -f='${source:Upstream-Version}' "$binary")"
  [ -f "$deps/$source/$probe" ] && [ "$(cat "$deps/$source/.version" 2>/dev/null)" = "$version" ] \
    || missing+=("$row")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# A source entry for the archive that apt already uses for binaries.
list=/etc/apt/sources.list.d/quorbix-deb-src.sources
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ /etc/apt/sources.list; then
  echo "setup: adding a source entry for Debian's archive ($list)"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$list" >/dev/null
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      | $sudo tee /etc/apt/sources.list.d/quorbix-deb-src.list >/dev/null
  fi
  $sudo apt-get update -qq
fi

mkdir -p "$deps/fetch"
for row in "${missing[@]}"; do
  read -r source binary probe <<<"$row"
  full="$(dpkg-query -W -f='${source:Version}' "$binary")"
  version="$(dpkg-query -W -f='${source:Upstream-Version}' "$binary")"
  echo "setup: fetching Debian's source of $source $full"
  rm -rf "$deps/fetch/$source" "$deps/$source"
  mkdir -p "$deps/fetch/$source"
  (cd "$deps/fetch/$source" && apt-get source -qq --only-source "$source=$full" >/dev/null)
  unpacked="$(find "$deps/fetch/$source" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  [ -f "$unpacked/$probe" ] || { echo "setup: $source's source has no $probe" >&2; exit 1; }
  mv "$unpacked" "$deps/$source"
  echo "$version" >"$deps/$source/.version"
  rm -rf "$deps/fetch/$source"
done
