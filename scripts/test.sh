#!/usr/bin/env bash
# Set-up, build, then run every test, the Windows build's under wine among them; then the
# engine and the analyser once more under AddressSanitizer and UBSan (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/setup-windows.sh
bash scripts/build.sh
(cd build && ctest --no-tests=error --output-on-failure -j"$(nproc)")
bash scripts/test-sanitizers.sh
