#!/usr/bin/env bash
# Makes docs/screenshot.png again: the dialog on the simulated master, drawn under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target orvandel_screenshot
mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24" build/default/tools/orvandel_screenshot docs/screenshot.png
echo "wrote docs/screenshot.png"
