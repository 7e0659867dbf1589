#!/usr/bin/env bash
# Runs the set-up a second time with no network, then configures a fresh build folder and
# builds a small target, to show that once set-up has run nothing else needs the network.
# Needs root (unshare -n); otherwise it tries an unprivileged user namespace, and says so
# and exits 77 (skipped) when the machine allows neither.
set -euo pipefail
cd "$(dirname "$0")/.."

steps='set -euo pipefail
bash scripts/setup.sh
bash scripts/setup-windows.sh
build=$(mktemp -d "${TMPDIR:-/tmp}/vyr-offline.XXXXXX")
trap "rm -rf \"$build\"" EXIT
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > "$build.configure.log" 2>&1 \
    || { cat "$build.configure.log" >&2; rm -f "$build.configure.log"; exit 1; }
rm -f "$build.configure.log"
cmake --build "$build" --target vyr_resources -j"${VYR_OFFLINE_JOBS:-2}" > /dev/null'

if [ "$(id -u)" -eq 0 ]; then
    runner=(unshare -n)
elif unshare -r -n true 2> /dev/null; then
    runner=(unshare -r -n)
else
    echo "check-offline: skipped: needs root or unprivileged user namespaces for unshare -n" >&2
    exit 77
fi

# Without the network namespace the check would prove nothing.
"${runner[@]}" bash -c 'getent hosts deb.debian.org > /dev/null' \
    && { echo "check-offline: the network is still reachable inside unshare -n" >&2; exit 1; }

"${runner[@]}" bash -c "$steps"
echo "set-up, configure and build work offline"
