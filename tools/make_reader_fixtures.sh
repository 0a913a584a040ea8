#!/usr/bin/env bash
# Writes the readers' test documents in tests/readers/fixtures from the project's own
# texts there (*.fodt, flat OpenDocument text): each one saved by LibreOffice, headless,
# as Word 97-2003 (.doc) and as RTF. Run it again after changing a text, and commit the
# results; the tests read the committed files and never start LibreOffice.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fixtures="$here/tests/readers/fixtures"
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT

for source in "$fixtures"/*.fodt; do
  for target in 'doc:MS Word 97' rtf; do
    soffice --headless "-env:UserInstallation=file://$profile" \
      --convert-to "$target" --outdir "$fixtures" "$source" >/dev/null
  done
done
ls -l "$fixtures"
