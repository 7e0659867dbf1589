# Shared pieces for tests that run what we ship in real hosts: a private JACK dummy
# server, a private X display with a window manager, a temporary HOME, and clean-up
# that never leaves a process behind. Source it from a bash test script:
#
#     source "$(dirname "$0")/lib.sh"
#     vyr_require_tools jackd jalv
#     vyr_start_jack
#
# Every background process is started in its own process group under `timeout`, so
# it dies on its own even if the test itself is killed before its trap can run.

set -euo pipefail

# CTest's SKIP_RETURN_CODE for these tests.
readonly VYR_SKIP=77

# Upper bound on the life of any helper process, in seconds; keep it below the
# CTest TIMEOUT of the test so a killed test cannot leave helpers running for long.
VYR_PROCESS_LIFETIME=${VYR_PROCESS_LIFETIME:-100}

VYR_PIDS=()
VYR_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vyr-host-test.XXXXXX")
VYR_NAME="vyr$$_$RANDOM"

# JACK clients must never start a server of their own (with a real back end).
export JACK_NO_START_SERVER=1

# JUCE falls back to display :0 when DISPLAY is unset, and a JUCE process dies when
# a display it uses goes away: without vyr_start_display, tests get a display that
# cannot open, so every JUCE process in them (plug-ins in jalv too) stays headless.
export DISPLAY=:vyr-no-display

vyr_log()
{
    echo "[$(date +%H:%M:%S)] $*" >&2
}

vyr_fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

vyr_skip()
{
    echo "SKIPPED: $*" >&2
    exit "$VYR_SKIP"
}

# Skips the test unless every named program is on PATH.
vyr_require_tools()
{
    local missing=()
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null 2>&1 || missing+=("$tool")
    done
    [ ${#missing[@]} -eq 0 ] || vyr_skip "missing tools: ${missing[*]} (scripts/setup.sh installs them)"
}

# Starts a command in the background in its own process group, with its output in
# $VYR_TMP/<label>.log, and records it for clean-up. Sets VYR_LAST_PID. Descriptors 8
# and 9 are the test's own (e.g. the writing end of a pipe) and are not inherited.
vyr_spawn()
{
    local label=$1
    shift
    # <&0: keep the caller's standard input (bash gives background jobs /dev/null).
    timeout --kill-after=5 "$VYR_PROCESS_LIFETIME" "$@" <&0 > "$VYR_TMP/$label.log" 2>&1 8>&- 9>&- &
    VYR_LAST_PID=$!
    VYR_PIDS+=("$VYR_LAST_PID")
}

# Stops one process group started by vyr_spawn: TERM, then KILL after a grace period.
vyr_stop()
{
    local pid=$1
    local grace_tenths=${2:-50}
    kill -TERM -- "-$pid" 2> /dev/null || return 0
    local i
    for ((i = 0; i < grace_tenths; ++i)); do
        kill -0 -- "-$pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -KILL -- "-$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
}

# Waits up to $1 seconds for process $2 (a vyr_spawn pid) to exit by itself and
# returns its exit status; returns 124 if it is still running.
vyr_wait_exit()
{
    local seconds=$1 pid=$2
    local i
    for ((i = 0; i < seconds * 10; ++i)); do
        if ! kill -0 "$pid" 2> /dev/null; then
            local status=0
            wait "$pid" || status=$?
            return "$status"
        fi
        sleep 0.1
    done
    return 124
}

vyr_cleanup()
{
    local status=$?
    set +e
    exec 8>&- 9>&-
    local index
    for ((index = ${#VYR_PIDS[@]} - 1; index >= 0; --index)); do
        vyr_stop "${VYR_PIDS[$index]}" 30
    done
    if [ "$status" -ne 0 ] && [ "$status" -ne "$VYR_SKIP" ]; then
        local log
        for log in "$VYR_TMP"/*.log; do
            [ -s "$log" ] || continue
            echo "---- $(basename "$log") ----" >&2
            tail -n 30 "$log" >&2
        done
    fi
    rm -rf "$VYR_TMP"
    exit "$status"
}

trap vyr_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Polls command "$@" every 0.1 s until it succeeds or $1 seconds pass.
vyr_wait_until()
{
    local seconds=$1
    shift
    local i
    for ((i = 0; i < seconds * 10; ++i)); do
        "$@" > /dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# Starts a private JACK server on the dummy back end and points every JACK client of
# this test at it (JACK_DEFAULT_SERVER). Arguments: sample rate, period (optional).
vyr_start_jack()
{
    local rate=${1:-48000} period=${2:-512}
    export JACK_DEFAULT_SERVER="$VYR_NAME"
    export JACK_NO_AUDIO_RESERVATION=1
    # Real-time scheduling where the machine allows it (fewer xruns), none elsewhere.
    local scheduling=--realtime
    chrt --rr 10 true 2> /dev/null || scheduling=--no-realtime
    vyr_spawn jackd jackd "$scheduling" --name "$JACK_DEFAULT_SERVER" -d dummy -r "$rate" -p "$period"
    VYR_JACK_PID=$VYR_LAST_PID
    vyr_wait_until 15 jack_lsp -s "$JACK_DEFAULT_SERVER" \
        || vyr_fail "the JACK dummy server '$JACK_DEFAULT_SERVER' did not start"
    vyr_log "JACK dummy server '$JACK_DEFAULT_SERVER' running at $rate Hz, $period frames"
}

vyr_jack_has_port()
{
    jack_lsp | grep -qxF "$1"
}

# Waits until every named JACK port exists.
vyr_wait_for_ports()
{
    local port
    for port in "$@"; do
        vyr_wait_until 15 vyr_jack_has_port "$port" || vyr_fail "JACK port '$port' never appeared"
    done
}

# Waits until port $1 is connected to a port whose full name matches the extended
# regular expression $2 (clients such as jack-record put their pid in their name).
vyr_wait_for_connection()
{
    local from=$1 to=$2
    vyr_wait_until 15 vyr_jack_connected "$from" "$to" || vyr_fail "'$from' was never connected to '$to'"
}

vyr_jack_connected()
{
    jack_lsp -c "$1" | grep -qE "^   $2\$"
}

vyr_x_has_window_manager()
{
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

# Whether the X server holding display number $1 is the child of spawn pid $2.
vyr_x_display_is_ours()
{
    local owner
    owner=$(tr -dc '0-9' < "/tmp/.X$1-lock" 2> /dev/null) || return 1
    [ -n "$owner" ] && [ "$(awk '{ print $4 }' "/proc/$owner/stat" 2> /dev/null)" = "$2" ]
}

vyr_x_display_answers()
{
    xprop -display "$1" -root > /dev/null 2>&1
}

# Starts a private X server on a free display number well above :0 (JUCE programs
# without DISPLAY go to :0, and must not find ours), then openbox, and exports DISPLAY.
# Argument: screen size, e.g. 1280x800.
vyr_start_display()
{
    local size=${1:-1280x800}
    local attempt number xvfb
    for ((attempt = 0; attempt < 10; ++attempt)); do
        number=$((100 + RANDOM % 900))
        [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ] || continue
        vyr_spawn "xvfb$number" Xvfb ":$number" -screen 0 "${size}x24" -nolisten tcp
        xvfb=$VYR_LAST_PID
        # Another test may have taken the same number a moment earlier: its server would
        # answer too, and vanish when that test ends, so only a server of ours will do.
        if vyr_wait_until 15 vyr_x_display_is_ours "$number" "$xvfb" \
            && vyr_wait_until 30 vyr_x_display_answers ":$number"; then
            export DISPLAY=":$number"
            vyr_spawn openbox openbox --sm-disable
            if vyr_wait_until 30 vyr_x_has_window_manager; then
                vyr_log "X display $DISPLAY ($size) with openbox"
                return 0
            fi
            vyr_stop "$VYR_LAST_PID" 10
            export DISPLAY=:vyr-no-display
        fi
        vyr_stop "$xvfb" 10
    done
    vyr_fail "no X display with a window manager could be started"
}

# Points HOME and the XDG folders at fresh ones in $VYR_TMP, so nothing a test starts (the
# app's settings and documents, openbox's and JACK's files, ALSA's PulseAudio client) ever
# touches the real ones. Done when lib.sh is sourced; calling it again changes nothing.
vyr_make_temp_home()
{
    export HOME="$VYR_TMP/home"
    export XDG_CONFIG_HOME="$HOME/.config"
    export XDG_CACHE_HOME="$HOME/.cache"
    export XDG_DATA_HOME="$HOME/.local/share"
    export XDG_STATE_HOME="$HOME/.local/state"
    export XDG_RUNTIME_DIR="$VYR_TMP/runtime"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$HOME/Documents"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}

# Writes the standalone wrapper's settings: JACK as the audio device, nothing else (the
# app must listen to its input without being told).
# Arguments: settings file name (default VYR-KEY.settings), JACK device name.
vyr_write_standalone_settings()
{
    local name=${1:-VYR-KEY.settings} device=${2:-system}
    cat > "$HOME/.config/$name" << EOF
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="$device" audioInputDeviceName="$device"/>
  </VALUE>
</PROPERTIES>
EOF
}

# Prints the id of the first visible window whose title matches $1, waiting up to
# $2 seconds; fails the test if none appears.
vyr_wait_for_window()
{
    local title=$1 seconds=${2:-20}
    local i id
    for ((i = 0; i < seconds * 10; ++i)); do
        id=$(xdotool search --onlyvisible --name "$title" 2> /dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    vyr_fail "no window titled '$title' appeared within $seconds s"
}

# Starts the standalone app (after vyr_start_jack and vyr_start_display) in a fresh
# HOME whose settings put it on JACK, and waits until its window
# shows and its JACK ports exist. Sets VYR_APP_PID and VYR_APP_WINDOW.
# Arguments: executable, product name (window title, JACK client, settings file).
vyr_start_standalone()
{
    local app=$1 name=${2:-VYR-KEY}
    vyr_make_temp_home
    vyr_write_standalone_settings "$name.settings" system
    vyr_spawn app "$app"
    VYR_APP_PID=$VYR_LAST_PID
    VYR_APP_WINDOW=$(vyr_wait_for_window "$name" 30)
    vyr_wait_until 20 vyr_jack_has_port "$name:out_1" \
        || vyr_fail "the app never joined JACK; ports: $(jack_lsp | tr '\n' ' ')"
    vyr_wait_for_ports "$name:in_1" "$name:in_2" "$name:out_2"
    vyr_log "app window $VYR_APP_WINDOW: $(xdotool getwindowgeometry "$VYR_APP_WINDOW" | tr '\n' ' ')"
}

# Saves the whole screen as a PNG.
vyr_screenshot()
{
    mkdir -p "$(dirname "$1")"
    import -window root "$1" || vyr_fail "could not take a screenshot"
    vyr_log "screenshot: $1"
}

# Fails unless the window's area in screenshot $1 has real content (not one flat
# colour): proof that the editor painted, not merely that a window was mapped.
vyr_expect_window_painted()
{
    local screenshot=$1 X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$VYR_APP_WINDOW")"
    local spread
    spread=$(convert "$screenshot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -colorspace Gray \
        -format '%[fx:standard_deviation]' info:) || vyr_fail "could not measure the screenshot"
    awk -v spread="$spread" 'BEGIN { exit spread > 0.02 ? 0 : 1 }' \
        || vyr_fail "the app's window is one flat colour (grey spread $spread): nothing painted"
    vyr_log "window content grey spread: $spread"
}

# Closes the app's window as a user would (the window manager's close key) and waits
# for the app to quit; fails the test if it hangs or quits with an error.
vyr_close_standalone()
{
    xdotool windowactivate --sync "$VYR_APP_WINDOW" > /dev/null 2>&1 || true
    xdotool key --clearmodifiers alt+F4
    local status=0
    vyr_wait_exit 20 "$VYR_APP_PID" || status=$?
    [ "$status" -ne 124 ] || vyr_fail "the app did not quit within 20 s of closing its window"
    [ "$status" -eq 0 ] || vyr_fail "the app quit with status $status"
    vyr_log "the app quit cleanly"
}

# Lua that starts Ardour's Dummy back end (hidden by default; no JACK needed) with the
# given driver ("Normal Speed", "10x Speed"): the head of an ardour7-lua script.
vyr_ardour_engine_lua()
{
    cat << EOF
ARDOUR.config ():set_hide_dummy_backend (false)
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (not backend:isnil (), "Ardour has no Dummy back end")
backend:set_driver ("$1")
assert (AudioEngine:start (false) == 0, "the Dummy back end does not start")
EOF
}

# Runs the ardour7-lua script $VYR_TMP/<name>.lua, which prints "done" at its end, with
# its output in $VYR_TMP/<name>.log. ardour7-lua may hang while it closes a session, so
# it is stopped once the script is through; the test fails if that takes over $2 s.
vyr_run_ardour_lua()
{
    local name=$1 seconds=$2
    vyr_spawn "$name" ardour7-lua "$VYR_TMP/$name.lua" < /dev/null
    local pid=$VYR_LAST_PID
    vyr_wait_until "$seconds" grep -qx done "$VYR_TMP/$name.log" \
        || vyr_fail "the Ardour script $name did not finish: $(grep -m 3 -iE 'error|assert' "$VYR_TMP/$name.log" | tr '\n' ' ')"
    vyr_stop "$pid" 20
}

# No test sees the real home folder, from its first command on.
vyr_make_temp_home
