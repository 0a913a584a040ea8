#!/usr/bin/env bash
# Runs one Windows program under Wine in the project's prefix and passes its
# exit status on. Used as the cross build's emulator by CMake and ctest.
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
exec wine "$@"
