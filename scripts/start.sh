#!/usr/bin/env bash
# Set-up, build, then start the standalone app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec "build/VyrKey_artefacts/Release/Standalone/VYR-KEY" "$@"
