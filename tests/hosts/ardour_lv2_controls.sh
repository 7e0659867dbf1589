#!/usr/bin/env bash
# The LV2 plug-in on a mono track in Ardour (ardour7-lua on its Dummy back end): Ardour
# shows "source" as an enumeration and "listen" as a toggle with their defaults, stores
# the values set in its session and shows them again when the session is reopened (by a
# second ardour7-lua: one that closes a session and opens it again may hang), and
# "reset" brings back the defaults. Skipped where Ardour is not installed
# (scripts/setup.sh installs it). Arguments: <bundle.lv2> <plug-in URI>
source "$(dirname "$0")/lib.sh"

bundle=$1 uri=$2
vyr_require_tools ardour7-lua
[ -d "$bundle" ] || vyr_fail "no LV2 bundle at $bundle (build first)"

export LV2_PATH
LV2_PATH="$(dirname "$bundle"):/usr/lib/lv2"
vyr_make_temp_home
export XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
session="$VYR_TMP/session"

controls_lua()
{
    cat << EOF
local function control (insert, label)
  local plugin = insert:plugin (0)
  for i = 0, plugin:parameter_count () - 1 do
    if plugin:parameter_is_control (i) and plugin:parameter_is_input (i) and plugin:parameter_label (i) == label then
      return insert:to_automatable ():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, i), false)
    end
  end
  error ("no control " .. label)
end

-- Printed lines go to a file, where Lua buffers them: flush each.
local function show (insert, when)
  for _, label in ipairs ({ "Source", "Listen" }) do
    local c = control (insert, label)
    local d = c:desc ()
    print (string.format ("%s %s toggled=%s enumeration=%s lower=%g upper=%g default=%g value=%g",
      when, label, tostring (d.toggled), tostring (d.enumeration), d.lower, d.upper, d.normal, c:get_value ()))
  end
  io.stdout:flush ()
end
EOF
}

{
    vyr_ardour_engine_lua "Normal Speed"
    controls_lua
    cat << EOF
assert (create_session ("$session", "vyr", 48000), "no session")
local tracks = Session:new_audio_track (1, 1, nil, 1, "mono", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local processor = ARDOUR.LuaAPI.new_plugin (Session, "$uri", ARDOUR.PluginType.LV2, "")
assert (not processor:isnil (), "Ardour does not find the plug-in")
assert (tracks:front ():add_processor_by_index (processor, 0, nil, true) == 0, "the plug-in does not fit a mono track")
local insert = processor:to_insert ()
print (string.format ("mono track: plug-in fed %d channel(s)", insert:input_streams ():n_audio ()))
show (insert, "new")
control (insert, "Source"):set_value (1, PBD.GroupControlDisposition.NoGroup)
control (insert, "Listen"):set_value (0, PBD.GroupControlDisposition.NoGroup)
Session:save_state ("", false, false, false, false, false)
print ("done")
io.stdout:flush ()
EOF
} > "$VYR_TMP/store.lua"

{
    vyr_ardour_engine_lua "Normal Speed"
    controls_lua
    cat << EOF
assert (load_session ("$session", "vyr"), "the session does not open again")
local insert = Session:route_by_name ("mono"):nth_plugin (0):to_insert ()
show (insert, "reopened")
insert:reset_parameters_to_default ()
show (insert, "reset")
print ("done")
io.stdout:flush ()
EOF
} > "$VYR_TMP/reopen.lua"

vyr_run_ardour_lua store 90
vyr_run_ardour_lua reopen 90
cat "$VYR_TMP/store.log" "$VYR_TMP/reopen.log" > "$VYR_TMP/ardour.log"

expect_line()
{
    grep -qxF -- "$1" "$VYR_TMP/ardour.log" \
        || vyr_fail "Ardour does not show '$1'; it shows: $(grep -E '^(new|reopened|reset) ' "$VYR_TMP/ardour.log" | tr '\n' '|')"
}

expect_line "mono track: plug-in fed 1 channel(s)"
expect_line "new Source toggled=false enumeration=true lower=0 upper=2 default=0 value=0"
expect_line "new Listen toggled=true enumeration=false lower=0 upper=1 default=1 value=1"
expect_line "reopened Source toggled=false enumeration=true lower=0 upper=2 default=0 value=1"
expect_line "reopened Listen toggled=true enumeration=false lower=0 upper=1 default=1 value=0"
expect_line "reset Source toggled=false enumeration=true lower=0 upper=2 default=0 value=0"
expect_line "reset Listen toggled=true enumeration=false lower=0 upper=1 default=1 value=1"
vyr_log "Ardour shows, stores and resets the LV2 controls"
