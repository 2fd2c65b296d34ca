#!/usr/bin/env bash
# Runs a Windows GUI program under Wine in a prefix of its own beside it, and ends that prefix's
# Wine server afterwards: the server's desktop process draws on the display the first program
# brought, and the display goes when xvfb-run ends.
# Usage: run-under-wine.sh <program.exe> [arguments...]
set -uo pipefail
program=$1
prefix="$(dirname "$program")/wineprefix"
"$(dirname "$0")/../wine/wine-run.sh" "$prefix" "$@"
status=$?
WINEPREFIX="$prefix" wineserver -k 2>/dev/null
exit "$status"
