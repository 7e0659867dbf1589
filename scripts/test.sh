#!/usr/bin/env bash
# Set-up, build, the engine and the analyser under AddressSanitizer and UBSan (build-asan/),
# then every test, the Windows build's under wine among them: its summary ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/setup-windows.sh
# The set-up again, with a fresh configure and a small build, with no network (77: skipped,
# with the reason on stderr).
offline=0
bash scripts/check-offline.sh || offline=$?
[ "$offline" -eq 0 ] || [ "$offline" -eq 77 ]
bash scripts/build.sh
bash scripts/test-sanitizers.sh
(cd build && ctest --no-tests=error --output-on-failure -j"$(nproc)")
