#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own prefix: `wine-run.sh PREFIX PROGRAM ARGS`.
# The first call makes the prefix (never ~/.wine) with the settings a run without a desktop
# needs. Every call makes sure a persistent wineserver and wineboot's helpers run, started with
# their output on /dev/null, so that they never hold a test's output open and ctest waiting.
set -euo pipefail
export WINEPREFIX="$1"
shift
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="

mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
if [ ! -e "$WINEPREFIX/orvandel-ready" ]; then
  rm -rf "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
  # No crash dialog: a crash then ends the program with a status instead of hanging the run.
  # Managed=N: without a window manager, every window's close would wait about 2 s. The
  # dialog's font maps to the one the Linux build uses. The font's name is UTF-8 on the way in.
  LC_ALL=C.UTF-8 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  LC_ALL=C.UTF-8 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  LC_ALL=C.UTF-8 wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v '新細明體' /t REG_SZ /d 'AR PL UMing TW' /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/orvandel-ready"
fi
# The server stays 60 s after its last program, so a whole test run shares it and then it goes.
if wineserver -p60 </dev/null >/dev/null 2>&1; then
  wine wineboot </dev/null >/dev/null 2>&1
fi
flock -u 9
exec 9>&-
exec wine "$@"
