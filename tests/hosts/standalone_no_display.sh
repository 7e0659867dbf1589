#!/usr/bin/env bash
# Without a display the standalone app says so in one line on stderr and exits with an
# error within seconds: with DISPLAY unset (as over SSH) and with a display that cannot
# be opened.
# Arguments: <standalone executable>
source "$(dirname "$0")/lib.sh"

app=$1
[ -x "$app" ] || vyr_fail "no standalone app at $app (build first)"
vyr_make_temp_home

run_without_display()
{
    local label=$1
    shift
    local status=0
    vyr_spawn "$label" env "$@" "$app"
    vyr_wait_exit 10 "$VYR_LAST_PID" || status=$?
    [ "$status" -ne 124 ] || vyr_fail "$label: the app was still running after 10 s"
    [ "$status" -ne 0 ] || vyr_fail "$label: the app exited with status 0"
    [ "$status" -lt 128 ] || vyr_fail "$label: the app died from signal $((status - 128))"

    local log="$VYR_TMP/$label.log"
    [ "$(grep -c . "$log")" -eq 1 ] || vyr_fail "$label: expected one line of output, got: $(cat "$log")"
    grep -q '^VYR-KEY: no display to open its window on' "$log" || vyr_fail "$label: unexpected message: $(cat "$log")"
    grep -q 'ssh -X' "$log" || vyr_fail "$label: the message does not say how to run it"
    vyr_log "$label: status $status, $(cat "$log")"
}

run_without_display unset -u DISPLAY
run_without_display unopenable DISPLAY=:vyr-no-display
