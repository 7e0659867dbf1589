#!/usr/bin/env bash
# Set-up, build, then run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
cd build
ctest --no-tests=error --output-on-failure -j"$(nproc)"
