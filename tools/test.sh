#!/usr/bin/env bash
# Sets up the machine, builds both builds and runs every test: the native suite
# (with sanitizers) and the Windows suite under Wine, each through ctest.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

bash tools/setup.sh || exit 1
# Unless a code-signing certificate is given, the Windows build is signed with a throw-away
# self-signed one, made once in the build folder, so that the signatures are tested.
if [ -z "${QUORBIX_SIGN_PFX:-}" ]; then
  signing=build/signing
  if [ ! -f "$signing/throwaway.pfx" ] || [ ! -f "$signing/password" ]; then
    mkdir -p "$signing"
    openssl rand -hex 16 >"$signing/password" &&
      openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=Quorbix PC Search test signing" \
        -addext extendedKeyUsage=codeSigning -keyout "$signing/key.pem" -out "$signing/cert.pem" \
        >/dev/null 2>&1 &&
      openssl pkcs12 -export -inkey "$signing/key.pem" -in "$signing/cert.pem" \
        -passout "file:$signing/password" -out "$signing/throwaway.pfx" || exit 1
    rm -f "$signing/key.pem"
  fi
  export QUORBIX_SIGN_PFX="$here/$signing/throwaway.pfx"
  QUORBIX_SIGN_PASSWORD="$(cat "$signing/password")"
  export QUORBIX_SIGN_PASSWORD
fi
bash tools/build.sh || exit 1
source tools/wine-env.sh
# The virtual display has no window manager; unmanaged windows spare Wine its wait for
# one on every hide (about two seconds each).
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
source tools/display.sh

# As many tests at once as the build's jobs: the fuzz targets run for a fixed time each, and
# the Windows tests spend most of theirs waiting for Wine. Tests that share something say so
# in their properties (a lock on the registration, an end-to-end run alone).
jobs="${QUORBIX_JOBS:-$(nproc)}"

status=0
echo "== native tests (AddressSanitizer, UBSan) =="
(cd build/native && ctest --output-on-failure --timeout 600 -j "$jobs") || status=1
echo "== Windows tests (Wine) =="
(cd build/windows && ctest --output-on-failure --timeout 600 -j "$jobs") || status=1
wineserver -k 2>/dev/null || true
exit $status
