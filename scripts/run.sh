#!/usr/bin/env bash
# Installs what is missing, builds, and opens the dialog on the simulated master module.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target orvandel
exec build/default/app/orvandel "$@"
