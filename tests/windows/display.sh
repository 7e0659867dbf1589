#!/usr/bin/env bash
# The windows.display fixture: "start STATE" starts a private X server (a free display
# number, chosen by the server itself) for the Windows tests' windows, "stop STATE" ends it and
# the wine servers of the test prefixes.
set -euo pipefail
action=$1
state=$2
mkdir -p "$state"

case "$action" in
start)
    command -v Xvfb > /dev/null || { echo "Xvfb is missing" >&2; exit 1; }
    rm -f "$state/display"
    setsid Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3> "$state/display" \
        > "$state/xvfb.log" 2>&1 < /dev/null &
    echo $! > "$state/xvfb.pid"
    for _ in $(seq 1 100); do
        [ -s "$state/display" ] && exit 0
        sleep 0.1
    done
    echo "the X server for the Windows tests did not start" >&2
    exit 1
    ;;
stop)
    for prefix in "$state"/prefix*; do
        [ -f "$prefix/.ready" ] && WINEPREFIX="$prefix" wineserver -k 2> /dev/null || true
    done
    if [ -f "$state/xvfb.pid" ]; then
        kill "$(cat "$state/xvfb.pid")" 2> /dev/null || true
        rm -f "$state/xvfb.pid" "$state/display"
    fi
    ;;
esac
