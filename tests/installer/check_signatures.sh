#!/usr/bin/env bash
# The build's Authenticode signatures: each file given is signed, by the certificate the
# build signed with (trusted here as its own root, as a self-signed one must be), and its
# signature is intact.
# Usage: check_signatures.sh CERTIFICATE.pem FILE...
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 CERTIFICATE.pem FILE..." >&2
  exit 2
fi
signer=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
for file in "$@"; do
  if [ ! -f "$file" ]; then
    echo "FAIL: $file is missing"
    failures=$((failures + 1))
  elif osslsigncode verify -CAfile "$signer" -in "$file" >"$work/verify.out" 2>&1 &&
      grep -qx "Succeeded" "$work/verify.out"; then
    echo "signed: $file"
  else
    echo "FAIL: $file is not signed by $signer: $(tail -n 3 "$work/verify.out")"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "check_signatures: passed"
