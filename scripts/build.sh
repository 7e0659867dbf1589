#!/usr/bin/env bash
# Configures (once) and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
# The Windows build joins once its libraries are there (scripts/setup-windows.sh).
if [ -f .deps/windows/.key ] && grep -q '^VYR_WINDOWS:BOOL=OFF' build/CMakeCache.txt; then
    cmake build -DVYR_WINDOWS=ON
fi
cmake --build build -j"$jobs"
