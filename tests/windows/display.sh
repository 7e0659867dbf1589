#!/usr/bin/env bash
# The windows.display fixture: "start STATE" starts a private X server (a free display
# number, chosen by the server itself) for the Windows tests' windows, and keeps wine's
# server running between tests; "stop STATE" ends both.
set -euo pipefail
action=$1
state=$2
mkdir -p "$state"
export WINEPREFIX="$state/prefix"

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
    [ -f "$WINEPREFIX/.ready" ] && wineserver -k 2> /dev/null || true
    if [ -f "$state/xvfb.pid" ]; then
        kill "$(cat "$state/xvfb.pid")" 2> /dev/null || true
        rm -f "$state/xvfb.pid" "$state/display"
    fi
    ;;
esac
