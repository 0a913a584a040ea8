#!/usr/bin/env bash
# Signs Windows programs in place (Authenticode, SHA-256) with the code-signing certificate
# in the PFX file that QUORBIX_SIGN_PFX names, whose password is QUORBIX_SIGN_PASSWORD. The
# build runs it for quorbix.dll, quorbix.exe, the installer and the uninstaller.
# Usage: sign.sh PFX FILE...   (an empty PFX signs nothing: the build is unsigned)
#        sign.sh --certificate PFX PEM   writes the PFX's certificate, without its key, to PEM
# A file signed before (a program relinked around it) is signed afresh, not twice.
set -euo pipefail

certificate_only=0
if [ "${1:-}" = --certificate ]; then
  certificate_only=1
  shift
fi
if [ $# -lt 1 ]; then
  echo "usage: $0 PFX FILE... | $0 --certificate PFX PEM" >&2
  exit 2
fi
pfx=$1
shift
[ -n "$pfx" ] || exit 0
if [ ! -f "$pfx" ]; then
  echo "sign: no certificate file $pfx" >&2
  exit 1
fi
# The password goes through a pipe, not a command line that every process may read.
password() { printf '%s' "${QUORBIX_SIGN_PASSWORD:-}"; }

if [ "$certificate_only" -eq 1 ]; then
  openssl pkcs12 -in "$pfx" -nokeys -clcerts -passin fd:3 -out "$1" 3< <(password)
  exit
fi

for file in "$@"; do
  bare="$file.unsigned"
  signed="$file.signed"
  source=$file
  if osslsigncode remove-signature -in "$file" -out "$bare" >/dev/null 2>&1; then
    source=$bare
  fi
  if ! osslsigncode sign -pkcs12 "$pfx" -readpass <(password) \
      -h sha256 -n "Quorbix PC Search" -in "$source" -out "$signed" >/dev/null; then
    rm -f "$bare" "$signed"
    echo "sign: $file could not be signed with $pfx" >&2
    exit 1
  fi
  mv -f "$signed" "$file"
  rm -f "$bare"
done
