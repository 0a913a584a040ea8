#!/usr/bin/env bash
# Maps Arial to Liberation Sans (Debian's fonts-liberation, the same metrics) in the
# prefix $WINEPREFIX, so that windows laid out for Arial measure, wrap and look as they
# do on Windows. A prefix that has the mapping is left alone, without starting Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
if grep -qs '^"Arial"="Liberation Sans"' "$WINEPREFIX/user.reg"; then exit 0; fi
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f >/dev/null 2>&1
