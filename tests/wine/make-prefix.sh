#!/usr/bin/env bash
# Makes a new 32-bit Wine prefix (never ~/.wine) with the settings a run without a desktop needs:
# `make-prefix.sh PREFIX`. Waits until the prefix's Wine server has gone again.
set -euo pipefail
export WINEPREFIX="$1" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
# No crash dialog: a crash then ends the program with a status instead of hanging the run.
# Managed=N: without a window manager, every window's close would wait about 2 s. The dialog's
# font maps to the one the Linux build uses. The font's name is UTF-8 on the way in.
LC_ALL=C.UTF-8 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
LC_ALL=C.UTF-8 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
LC_ALL=C.UTF-8 wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
  /v '新細明體' /t REG_SZ /d 'AR PL UMing TW' /f >/dev/null 2>&1
wineserver -w
