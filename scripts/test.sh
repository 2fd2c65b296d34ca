#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: once plain, once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then builds the Debian packages and checks them;
# then builds for 32-bit Windows and runs the tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --workflow --preset default
cmake --workflow --preset sanitize
cmake --workflow --preset package
bash scripts/check-package.sh
cmake --workflow --preset win32
