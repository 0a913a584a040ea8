#!/usr/bin/env bash
# Installs every Debian package the two builds and their tests need, then
# creates the project-local Wine prefix. Safe to run again: it skips what is
# already there.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  cmake ninja-build g++ clang-14 libfuzzer-14-dev libclang-rt-14-dev
  googletest libbenchmark-dev
  g++-mingw-w64-x86-64 mingw-w64-tools wine wine64 xvfb xauth
  libssl-dev
  unrtf python3 python3-html5lib
  zlib1g-dev libminizip-dev libexpat1-dev libz-mingw-w64-dev dpkg-dev
  nsis osslsigncode openssl
  fonts-liberation imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# minizip and expat for the Windows build, from Debian's source packages.
bash "$here/tools/windows-deps.sh"

# The posix thread model is what std::mutex and GoogleTest need.
for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix; do
  command -v "$tool" >/dev/null || { echo "setup: $tool missing" >&2; exit 1; }
done

# shellcheck source=tools/wine-env.sh
source "$here/tools/wine-env.sh"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "setup: creating Wine prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
# Arial as Windows draws it, for the windows laid out for it and their screenshots.
bash "$here/tools/wine-fonts.sh"
echo "setup: ready"
