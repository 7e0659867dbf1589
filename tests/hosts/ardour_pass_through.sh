#!/usr/bin/env bash
# The VST3 and the LV2 in Ardour 7, headless (ardour7-lua and ardour7-export on Ardour's
# Dummy back end, no JACK), on a mono and on a stereo track: the session's export with
# the plug-in on the track holds the same samples, bit for bit, as the export without
# it, and the state Ardour saves for the plug-in after playing the track names the key
# of the music (a chord progression in D major). Skipped where Ardour is not installed.
# Arguments: <bundle.vst3> <bundle.lv2> <LV2 URI> <vyr-plugin-host> <progression script>
# The plays take 10 s on a quiet machine, and may take four times that on a loaded one.
VYR_PROCESS_LIFETIME=200
source "$(dirname "$0")/lib.sh"

vst3_bundle=$1 lv2_bundle=$2 lv2_uri=$3 plugin_host=$4 make_progression=$5
fixtures="$(cd "$(dirname "$0")" && pwd)/ardour"
expected_key=2 # D major
seconds=24
rate=48000

vyr_require_tools ardour7-lua ardour7-export sox soxi awk
[ -x /usr/lib/ardour7/ardour-vst3-scanner ] || vyr_skip "Ardour's VST3 scanner is missing"
[ -d "$vst3_bundle" ] || vyr_fail "no VST3 bundle at $vst3_bundle (build first)"
[ -d "$lv2_bundle" ] || vyr_fail "no LV2 bundle at $lv2_bundle (build first)"

vyr_make_temp_home
export XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export LV2_PATH
LV2_PATH="$(dirname "$lv2_bundle"):/usr/lib/lv2"
session="$VYR_TMP/vyr"
exports="$VYR_TMP/exports"
mkdir -p "$exports"

# Ardour's programs never scan plug-ins: they read the VST3 scanner's cache, and take a
# cache entry that is not newer than the module, in whole seconds, as stale.
install_vst3()
{
    mkdir -p "$HOME/.vst3"
    cp -r "$vst3_bundle" "$HOME/.vst3/"
    local bundle
    bundle="$HOME/.vst3/$(basename "$vst3_bundle")"
    find "$bundle" -type f -exec touch -d "@$(($(date +%s) - 2))" {} +
    LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 /usr/lib/ardour7/ardour-vst3-scanner "$bundle" \
        > "$VYR_TMP/vst3-scan.log" 2>&1 || vyr_fail "Ardour's VST3 scanner failed: $(tail -n 3 "$VYR_TMP/vst3-scan.log")"
    ls "$XDG_CACHE_HOME"/ardour7/vst/*.v3i > /dev/null 2>&1 || vyr_fail "the VST3 scanner wrote no cache"
}

# The session: a mono and a stereo track, strict I/O as Ardour's dialog makes them, both
# to the master bus; then the test audio as their regions.
make_session()
{
    {
        vyr_ardour_engine_lua "Normal Speed"
        cat << EOF
assert (create_session ("$session", "vyr", $rate), "no session")
for _, t in ipairs ({ { "mono", 1 }, { "stereo", 2 } }) do
  local track = Session:new_audio_track (t[2], 2, nil, 1, t[1], ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
  track:set_strict_io (true)
  for port = 0, 1 do
    track:output ():audio (port):disconnect_all ()
    track:output ():audio (port):connect ("Master/audio_in " .. (port + 1))
  end
end
Session:save_state ("", false, false, false, false, false)
print ("done")
io.stdout:flush ()
EOF
    } > "$VYR_TMP/create.lua"
    vyr_run_ardour_lua create 60

    local audio="$session/interchange/vyr/audiofiles"
    [ -d "$audio" ] || vyr_fail "Ardour made no folder for the session's audio"
    "$make_progression" "$VYR_TMP/progression.wav" 3
    [ "$(soxi -s "$VYR_TMP/progression.wav")" -eq $((seconds * rate)) ] || vyr_fail "the progression is not $seconds s long"
    # The right channel differs from the left (softer and 10 ms later), so a swap shows.
    sox "$VYR_TMP/progression.wav" -e floating-point -b 32 "$audio/mono.wav" remix 1
    sox "$VYR_TMP/progression.wav" -e floating-point -b 32 "$audio/left.wav" remix 1
    sox "$VYR_TMP/progression.wav" -e floating-point -b 32 "$audio/right.wav" remix 2 vol 0.5 delay 0.01 trim 0 "$seconds"

    awk -f "$fixtures/add-regions.awk" "$fixtures/session-regions.xml" "$session/vyr.ardour" > "$VYR_TMP/vyr.ardour" \
        || vyr_fail "the regions do not fit the session Ardour saved"
    mv "$VYR_TMP/vyr.ardour" "$session/vyr.ardour"
}

# One snapshot per track and plug-in (and one per track without): the other track muted,
# the plug-in first on the track, and, before it is saved, the track played once through
# (on the Dummy back end at ten times real time) so that the plug-in has heard the music.
make_snapshots()
{
    {
        vyr_ardour_engine_lua "10x Speed"
        cat << EOF
assert (load_session ("$session", "vyr"), "the session does not open")

local function wait_until (done, seconds)
  for _ = 1, seconds * 20 do
    if done () then return true end
    ARDOUR.LuaAPI.usleep (50000)
  end
  return false
end

-- A mute takes effect in the process thread.
local function only_hear (name)
  for track in Session:get_tracks ():iter () do
    track:mute_control ():set_value (track:name () == name and 0 or 1, PBD.GroupControlDisposition.NoGroup)
  end
  assert (wait_until (function ()
    for track in Session:get_tracks ():iter () do
      if track:muted () ~= (track:name () ~= name) then return false end
    end
    return true
  end, 10), "the mutes never took effect")
end

local function play_through ()
  local sources = ARDOUR.TransportRequestSource.TRS_UI
  Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, sources)
  assert (wait_until (function () return Session:transport_sample () == 0 end, 10), "the transport did not go to the start")
  Session:request_roll (sources)
  assert (wait_until (function () return Session:transport_sample () >= $((seconds * rate)) end, 60), "the session did not play to its end")
  Session:request_stop (false, false, sources)
  assert (wait_until (function () return not Session:transport_rolling () end, 10), "the transport did not stop")
end

local function save (snapshot)
  Session:save_state (snapshot, false, false, false, false, false)
end

local formats = { { "vst3", "VYR-KEY", ARDOUR.PluginType.VST3 }, { "lv2", "$lv2_uri", ARDOUR.PluginType.LV2 } }
for _, name in ipairs ({ "mono", "stereo" }) do
  local track = Session:route_by_name (name)
  assert (track:to_track ():playlist ():region_list ():size () == 1, "track " .. name .. " has no region")
  only_hear (name)
  save (name .. "-plain")
  for _, format in ipairs (formats) do
    local processor = ARDOUR.LuaAPI.new_plugin (Session, format[2], format[3], "")
    assert (not processor:isnil (), "Ardour does not find the " .. format[1])
    assert (track:add_processor_by_index (processor, 0, nil, true) == 0, "the " .. format[1] .. " does not fit the " .. name .. " track")
    local insert = processor:to_insert ()
    play_through ()
    print (string.format ("%s track: %s fed %d channel(s), %d out", name, format[1],
      insert:input_streams ():n_audio (), insert:output_streams ():n_audio ()))
    io.stdout:flush ()
    save (name .. "-" .. format[1])
    track:remove_processor (processor, nil, true)
  end
end
print ("done")
io.stdout:flush ()
EOF
    } > "$VYR_TMP/snapshots.lua"
    vyr_run_ardour_lua snapshots 180
    grep -E '^(mono|stereo) track:' "$VYR_TMP/snapshots.log" >&2
}

# ardour7-export aborts now and then by itself (heap corruption, also without any
# plug-in): a failed export is tried again, a few times.
export_snapshot()
{
    local snapshot=$1 out=$2 attempt
    for attempt in 1 2 3 4 5; do
        rm -f "$out"
        if timeout 60 ardour7-export -b float -o "$out" "$session" "$snapshot" > "$VYR_TMP/export.log" 2>&1 && [ -s "$out" ]; then
            return 0
        fi
        vyr_log "export of $snapshot failed (attempt $attempt): $(tail -n 1 "$VYR_TMP/export.log")"
    done
    vyr_fail "ardour7-export never rendered $snapshot"
}

# Ardour's exports of one and the same session are not all alike: some start 16 samples
# later in the music (measured with no plug-in at all). So the export with the plug-in
# must equal one of the exports without it, bit for bit; while it equals none, both are
# exported once more, a bounded number of times.
matches_a_plain_export()
{
    local track=$1 rendering=$2 reference
    for reference in "$exports/$track"-plain-*.wav; do
        [ -e "$reference" ] || continue
        "$plugin_host" same-samples "$reference" "$rendering" > "$VYR_TMP/same.log" 2>&1 && return 0
    done
    return 1
}

expect_same_samples()
{
    local track=$1 format=$2 round
    local rendering="$exports/$track-$format.wav"
    for round in 1 2 3 4 5; do
        export_snapshot "$track-$format" "$rendering"
        if ! matches_a_plain_export "$track" "$rendering"; then
            export_snapshot "$track-plain" "$exports/$track-plain-$format-$round.wav"
            matches_a_plain_export "$track" "$rendering" || {
                vyr_log "$format on the $track track, round $round: $(cat "$VYR_TMP/same.log")"
                continue
            }
        fi
        vyr_log "$format on the $track track: $(cat "$VYR_TMP/same.log") (round $round)"
        return 0
    done
    vyr_fail "the export with the $format on the $track track differs from every export without it: $(cat "$VYR_TMP/same.log")"
}

# The plug-in's own state in what Ardour saved: the VST3's inside the snapshot, the LV2's
# in the state folder the snapshot names.
saved_state_file()
{
    local track=$1 format=$2
    local snapshot="$session/$track-$format.ardour"
    if [ "$format" = vst3 ]; then
        echo "$snapshot"
        return
    fi
    local id state_dir
    id=$(grep -o '<Processor id="[0-9]*" name="VYR-KEY"' "$snapshot" | grep -o '[0-9][0-9]*' | head -n 1)
    state_dir=$(grep -o 'state-dir="[^"]*"' "$snapshot" | head -n 1 | cut -d '"' -f 2)
    echo "$session/plugins/$id/$state_dir/state.ttl"
}

expect_key_saved()
{
    local track=$1 format=$2 file key
    file=$(saved_state_file "$track" "$format")
    [ -f "$file" ] || vyr_fail "Ardour saved no state of the $format on the $track track (no $file)"
    key=$("$plugin_host" saved-state "$file" | sed -n 's/^lastKey=//p')
    [ "$key" = "$expected_key" ] || vyr_fail "the $format on the $track track saved key '$key', not $expected_key"
    vyr_log "$format on the $track track: saved lastKey=$key"
}

install_vst3
make_session
make_snapshots
for track in mono stereo; do
    for format in vst3 lv2; do
        expect_key_saved "$track" "$format"
        expect_same_samples "$track" "$format"
    done
done
vyr_log "the VST3 and the LV2 pass mono and stereo tracks through Ardour untouched and name the key"
