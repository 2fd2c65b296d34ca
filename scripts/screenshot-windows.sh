#!/usr/bin/env bash
# Makes docs/screenshot-windows.png again: the Windows program on the simulated master, drawn by
# Wine under Xvfb and taken from the screen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target orvandel orvandel_win32_pose
mkdir -p docs
prefix=$PWD/build/win32/screenshot/wineprefix
program="Z:$PWD/build/win32/orvandel.exe"
export PREFIX="$prefix" PROGRAM="${program//\//\\}" ROOT=$PWD
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  coproc POSE { "$ROOT/tests/wine/wine-run.sh" "$PREFIX" "$ROOT/build/win32/tests/win32gui/orvandel_win32_pose.exe" "$PROGRAM"; }
  read -r geometry <&"${POSE[0]}"
  geometry=${geometry%$'"'"'\r'"'"'}
  import -window root -crop "$geometry" +repage "$ROOT/docs/screenshot-windows.png"
  echo taken >&"${POSE[1]}"
  wait "$POSE_PID"
  WINEPREFIX="$PREFIX" wineserver -k 2>/dev/null || true'
echo "wrote docs/screenshot-windows.png"
