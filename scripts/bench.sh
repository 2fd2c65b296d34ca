#!/usr/bin/env bash
# Builds optimised and prints the benchmark figures: each library operation on the virtual bus
# and over socketcand on loopback, then the same by a plain timing loop on Linux and, built for
# Windows, under Wine; a one-PDO change applied by orvandel-cli to every node, on Linux and under
# Wine; reads of many nodes at once against one after another, and orvandel-cli working 1 and 20
# nodes with --jobs 1 and 8 and scanning all IDs, with the devices' answer delay;
# then the dialog's start-up beside a bare QDialog under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target halbrik_bench halbrik_loop_bench concurrent_bench cli_apply_bench cli_jobs_bench startup_probe startup_bench
build/release/bench/halbrik_bench
build/release/bench/halbrik_loop_bench
build/release/bench/concurrent_bench
build/release/bench/cli_apply_bench
build/release/bench/cli_jobs_bench
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target halbrik_loop_bench cli_apply_bench cli_jobs_bench
tests/wine/wine-run.sh "$PWD/build/win32/wineprefix" build/win32/halbrik_loop_bench.exe
tests/wine/wine-run.sh "$PWD/build/win32/wineprefix" build/win32/cli_apply_bench.exe
tests/wine/wine-run.sh "$PWD/build/win32/wineprefix" build/win32/cli_jobs_bench.exe
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
xvfb-run -a -s "-screen 0 1024x768x24" build/release/bench/startup_bench build/release/bench/startup_probe 15
