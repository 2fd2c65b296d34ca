#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own prefix: `wine-run.sh PREFIX PROGRAM ARGS`.
# The first call makes the prefix (make-prefix.sh). Every call makes sure a persistent wineserver
# and wineboot's helpers run, started with their output on /dev/null, so that they never hold a
# test's output open and ctest waiting.
set -euo pipefail
export WINEPREFIX="$1"
shift
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="

mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
if [ ! -e "$WINEPREFIX/orvandel-ready" ]; then
  "$(dirname "$0")/make-prefix.sh" "$WINEPREFIX"
  touch "$WINEPREFIX/orvandel-ready"
fi
# The server stays 60 s after its last program, so a whole test run shares it and then it goes.
if wineserver -p60 </dev/null >/dev/null 2>&1; then
  wine wineboot </dev/null >/dev/null 2>&1
fi
flock -u 9
exec 9>&-
exec wine "$@"
