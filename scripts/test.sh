#!/usr/bin/env bash
# Set-up, build, then run every test, the Windows build's under wine among them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/setup-windows.sh
bash scripts/build.sh
cd build
ctest --no-tests=error --output-on-failure -j"$(nproc)"
