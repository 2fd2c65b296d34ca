#!/usr/bin/env bash
# Builds the Debian packages into build/package/: orvandel_1.0.0.1_amd64.deb (the program and the
# simulated libHalbrik it runs on) and libhalbrik-dev_1.0.0.1_amd64.deb (header, pkg-config).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --workflow --preset package
ls -1 build/package/*.deb
