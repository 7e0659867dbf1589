#!/usr/bin/env bash
# The LV2 bundle in jalv on a private JACK dummy server: jack-play feeds it stereo
# tone bursts, jack-record takes its output, and the recording must hold the bursts
# at the same level and in the same shape on each channel, and jalv shows and sets the
# plug-in's controls. jack-play's path is not
# bit-transparent, so the comparison is by level and correlation, not sample by sample.
# Arguments: <bundle.lv2> <plug-in URI> <vyr-plugin-host>
source "$(dirname "$0")/lib.sh"

bundle=$1 uri=$2 host_tool=$3
vyr_require_tools jackd jack_lsp jalv jack-play jack-record
[ -d "$bundle" ] || vyr_fail "no LV2 bundle at $bundle (build first)"
[ -x "$host_tool" ] || vyr_fail "no test host at $host_tool (build first)"

export LV2_PATH
LV2_PATH=$(dirname "$bundle")

"$host_tool" make-bursts "$VYR_TMP/bursts.wav" 48000 || vyr_fail "could not write the test signal"

# A long period keeps xruns away on a machine with few, busy cores.
vyr_start_jack 48000 2048

# jalv quits when its standard input closes: hold a pipe open on fd 9 until clean-up
# (opened read-write first, so that neither end waits for the other).
mkfifo "$VYR_TMP/jalv.in"
exec 9<> "$VYR_TMP/jalv.in"
# Line-buffered, so its answers to commands reach the log at once.
vyr_spawn jalv stdbuf -oL jalv -x -n host "$uri" < "$VYR_TMP/jalv.in"
jalv_pid=$VYR_LAST_PID
vyr_wait_for_ports host:audio_in_1 host:audio_in_2 host:audio_out_1 host:audio_out_2

# Sends one console command to jalv and waits for its answer to hold each of the
# given lines (jalv prints "symbol = value" for every control it shows).
jalv_expect()
{
    local command=$1
    shift
    local before
    before=$(wc -l < "$VYR_TMP/jalv.log")
    echo "$command" >&9
    local line
    for line in "$@"; do
        vyr_wait_until 10 eval 'tail -n +$((before + 1)) "$VYR_TMP/jalv.log" | grep -qF -- "$line"' \
            || vyr_fail "after '$command' jalv does not show '$line'"
    done
}

# Both parameters are controls jalv shows and sets: their defaults, a factory preset's
# values and a value set by hand.
jalv_expect controls "source = 0.000000" "listen = 1.000000"
jalv_expect "preset $uri:preset3" "source = 2.000000" "listen = 1.000000"
jalv_expect "set listen 0" "listen = 0.000000"
jalv_expect "set source 1" "source = 1.000000"
jalv_expect controls "source = 1.000000" "listen = 0.000000"

xrun_count()
{
    grep -c XRun "$VYR_TMP/jackd.log" || true
}

# One take: record, play the bursts through jalv, wait for both to finish.
play_take()
{
    local take=$1
    vyr_spawn "record$take" jack-record -p "host:audio_out_%d" -t 5 "$VYR_TMP/recording$take.wav"
    local record_pid=$VYR_LAST_PID
    vyr_wait_for_connection host:audio_out_1 'jack-record-[0-9]+:in_1'
    vyr_wait_for_connection host:audio_out_2 'jack-record-[0-9]+:in_2'

    JACK_PLAY_CONNECT_TO="host:audio_in_%d" vyr_spawn "play$take" jack-play "$VYR_TMP/bursts.wav"
    local play_pid=$VYR_LAST_PID

    vyr_wait_exit 30 "$play_pid" || vyr_fail "jack-play did not finish"
    vyr_wait_exit 30 "$record_pid" || vyr_fail "jack-record did not finish"
    kill -0 "$jalv_pid" 2> /dev/null || vyr_fail "jalv quit while playing"
}

# A JACK xrun drops or repeats a period, which no plug-in can be blamed for: a take
# with xruns is played again, and only a clean take is judged.
for take in 1 2 3 4 5; do
    xruns_before=$(xrun_count)
    play_take "$take"
    xruns=$(( $(xrun_count) - xruns_before ))
    if [ "$xruns" -eq 0 ]; then
        "$host_tool" compare "$VYR_TMP/bursts.wav" "$VYR_TMP/recording$take.wav" 0.2 0.995 \
            || vyr_fail "the recording through jalv does not match the signal played into it"
        exit 0
    fi
    vyr_log "take $take had $xruns JACK xruns (machine busy): playing it again"
done
vyr_fail "every take had JACK xruns; the machine was too busy to judge the plug-in"
