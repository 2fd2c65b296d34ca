#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of its own beside it, made on first use, and ends
# that prefix's Wine server afterwards so that nothing outlives the display it drew on.
# Usage: run-under-wine.sh <program.exe> [arguments...]
set -euo pipefail
program=$1
shift
export WINEPREFIX="${ORVANDEL_WINEPREFIX:-$(dirname "$program")/wineprefix}" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=" LC_ALL=C.UTF-8
if [ ! -f "$WINEPREFIX/.orvandel-ready" ]; then
  rm -rf "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1
  # A crash exits with its status instead of opening a dialog; without a window manager, windows
  # close at once; the dialog's font has a stand-in that Debian has.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v '新細明體' /t REG_SZ /d 'AR PL UMing TW' /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.orvandel-ready"
fi
status=0
wine "$program" "$@" </dev/null || status=$?
wineserver -k 2>/dev/null || true
exit "$status"
