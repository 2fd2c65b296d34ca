#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: once plain, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, the library's and orvandel-cli's tests of calls
# on several threads under ThreadSanitizer, once for 32-bit Windows under Wine; then builds the
# Debian and the Windows packages and checks them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --workflow --preset default
cmake --workflow --preset sanitize
cmake --workflow --preset tsan
cmake --workflow --preset win32
bash scripts/package.sh
bash scripts/check-package.sh
