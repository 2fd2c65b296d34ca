#!/usr/bin/env bash
# Prints the Windows program's size, and its start-up beside the Qt program's on one Xvfb display:
# the time from starting the program until its window "Orvandel" is on the screen and the peak
# resident memory of the program's process (VmHWM) once it is, the median of RUNS starts each.
# Under Wine the figure is the process that runs orvandel.exe, with Wine's server and desktop
# process already running (they serve every Windows program and are not counted).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-7}
if [ -z "${ORVANDEL_BENCH_DISPLAY:-}" ]; then
  bash scripts/install-deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release --target orvandel
  cmake --preset win32 >/dev/null
  cmake --build --preset win32 --target orvandel Halbrik
  exec env -u DISPLAY ORVANDEL_BENCH_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

export WINEPREFIX=$PWD/build/win32/bench/wineprefix
tests/wine/wine-run.sh "$WINEPREFIX" cmd /c exit >/dev/null 2>&1 || true  # makes the prefix, starts its server
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

now_ms() { date +%s%3N; }
# One start: prints "milliseconds kilobytes".
start_once() {
  local start pid ms kb
  start=$(now_ms)
  "$@" >/dev/null 2>&1 &
  pid=$!
  until xwininfo -name Orvandel >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window showed" >&2; return 1; }
    sleep 0.005
  done
  ms=$(($(now_ms) - start))
  sleep 0.3  # the first paint's memory
  kb=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  until ! xwininfo -name Orvandel >/dev/null 2>&1; do sleep 0.01; done
  echo "$ms $kb"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() {
  local label=$1 results
  shift
  start_once "$@" >/dev/null  # warms the caches
  results=$(for _ in $(seq "$runs"); do start_once "$@"; done)
  printf '%-34s %6s ms %8s KiB\n' "$label" "$(cut -d' ' -f1 <<<"$results" | median)" "$(cut -d' ' -f2 <<<"$results" | median)"
}

printf 'orvandel.exe: %s bytes; Halbrik.dll: %s bytes\n' "$(stat -c %s build/win32/orvandel.exe)" \
  "$(stat -c %s build/win32/Halbrik.dll)"
echo "start until the window shows, and peak memory (median of $runs):"
measure "Qt (build/release/app/orvandel)" build/release/app/orvandel
measure "Win32 under Wine (orvandel.exe)" wine build/win32/orvandel.exe
WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
