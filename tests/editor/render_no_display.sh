#!/usr/bin/env bash
# Without DISPLAY the render tool never opens a display (JUCE would go to :0, which may be
# somebody else's screen): it writes the pictures that need none, says in one line that the
# rest need a display, and exits 0. Every connection it tries is traced, so a try at :0
# fails the test whether or not a server answers there.
# Arguments: <vyr-key-render executable>
source "$(cd "$(dirname "$0")/../hosts" && pwd)/lib.sh"

tool=$1
[ -x "$tool" ] || vyr_fail "no render tool at $tool (build first)"
vyr_require_tools strace
strace -f -o /dev/null true 2> /dev/null || vyr_skip "strace cannot trace here (ptrace not allowed)"
vyr_make_temp_home

status=0
env -u DISPLAY strace -f -qq -e trace=connect -o "$VYR_TMP/connect.trace" \
    "$tool" "$VYR_TMP/pictures" > "$VYR_TMP/out.log" 2> "$VYR_TMP/err.log" || status=$?

[ "$status" -eq 0 ] || vyr_fail "the tool exited with status $status: $(cat "$VYR_TMP/err.log")"
! grep -E 'X11-unix|:6000' "$VYR_TMP/connect.trace" \
    || vyr_fail "the tool tried to open an X display although DISPLAY was not set"
[ "$(grep -c . "$VYR_TMP/err.log")" -eq 1 ] || vyr_fail "expected one line on stderr, got: $(cat "$VYR_TMP/err.log")"
grep -q '^vyr-key-render: no display (DISPLAY is not set' "$VYR_TMP/err.log" \
    || vyr_fail "unexpected message: $(cat "$VYR_TMP/err.log")"
grep -q 'run-under-x.sh' "$VYR_TMP/err.log" || vyr_fail "the message does not say how to get the rest"
[ -s "$VYR_TMP/pictures/shown-dark.png" ] || vyr_fail "the pictures that need no display were not written"
! ls "$VYR_TMP/pictures" | grep -q '^hover-' || vyr_fail "hover pictures were drawn without a display"
vyr_log "stderr: $(cat "$VYR_TMP/err.log")"
