#!/usr/bin/env bash
# lilv's lv2info finds the LV2 bundle, files it under the analyser class, shows the
# maker's e-mail as an address (not a file in the bundle), and describes each parameter
# as a control port a host can show: "listen" a toggle that defaults to on, "source" an
# enumeration of AUTO, BEAT and VOZ that defaults to AUTO. Arguments: <bundle.lv2> <plug-in URI>
source "$(dirname "$0")/lib.sh"

bundle=$1 uri=$2
vyr_require_tools lv2info
[ -d "$bundle" ] || vyr_fail "no LV2 bundle at $bundle (build first)"
# lilv names a plug-in's class from the LV2 core bundle (lv2-dev installs it).
[ -f /usr/lib/lv2/core.lv2/lv2core.ttl ] || vyr_skip "no LV2 core bundle in /usr/lib/lv2 (scripts/setup.sh installs lv2-dev)"

export LV2_PATH
LV2_PATH="$(dirname "$bundle"):/usr/lib/lv2"

lv2info "$uri" > "$VYR_TMP/info.txt" 2>&1 || vyr_fail "lv2info cannot find $uri in $LV2_PATH"
grep -q "Name: *VYR-KEY" "$VYR_TMP/info.txt" || vyr_fail "lv2info shows no name VYR-KEY"
grep -q "^[[:space:]]*Class: *Analyser Plugin" "$VYR_TMP/info.txt" \
    || vyr_fail "lv2info does not file the plug-in as an analyser: $(grep -m1 'Class:' "$VYR_TMP/info.txt")"
grep -q "Author Email: *mailto:" "$VYR_TMP/info.txt" \
    || vyr_fail "the maker's e-mail is not a mailto: address: $(grep 'Author Email' "$VYR_TMP/info.txt")"

# The block lv2info prints for the port with symbol $1, one line each, spaces squeezed.
port_block()
{
    awk -v wanted="$1" '
        /^\tPort [0-9]+:/ { if (found) exit; block = ""; next }
        { gsub(/[[:space:]]+/, " "); block = block $0 "\n" }
        $0 ~ "^ Symbol: " wanted "$" { found = 1 }
        END { if (found) printf "%s", block }' "$VYR_TMP/info.txt"
}

expect_in_port()
{
    local symbol=$1 line=$2
    port_block "$symbol" | grep -qF -- "$line" \
        || vyr_fail "port '$symbol' lacks '$line'; lv2info shows:$(port_block "$symbol" | tr '\n' '|')"
}

for line in "lv2core#ControlPort" "lv2core#InputPort" " Name: Listen" " Default: 1.000000" \
    " Minimum: 0.000000" " Maximum: 1.000000" "lv2core#toggled"; do
    expect_in_port listen "$line"
done

for line in "lv2core#ControlPort" "lv2core#InputPort" " Name: Source" " Default: 0.000000" \
    " Minimum: 0.000000" " Maximum: 2.000000" "lv2core#enumeration" \
    " 0.0 = \"AUTO\"" " 1.0 = \"BEAT\"" " 2.0 = \"VOZ\""; do
    expect_in_port source "$line"
done

# JUCE's patch-property declarations of the same parameters are gone: a host would show
# each control twice.
lv2info -p "$VYR_TMP/plugin.ttl" "$uri" > /dev/null 2>&1 || vyr_fail "lv2info -p failed"
if grep -qE "patch#(writable|readable)" "$VYR_TMP/plugin.ttl"; then
    vyr_fail "the plug-in still declares patch properties beside its control ports"
fi

# The window hears the plug-in's reports of its own changes, to pass them to the controls.
grep -q 'ui:portNotification' "$bundle/ui.ttl" \
    || vyr_fail "the window's description asks for no notification of the plug-in's changes"

vyr_log "lv2info shows an analyser with a 'listen' toggle and a 'source' enumeration"
