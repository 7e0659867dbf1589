#!/usr/bin/env bash
# lilv's lv2info finds the LV2 bundle, shows the maker's e-mail as an address (not a
# file in the bundle) and lists both parameters as ones a host may read and write. Arguments: <bundle.lv2> <plug-in URI>
source "$(dirname "$0")/lib.sh"

bundle=$1 uri=$2
vyr_require_tools lv2info
[ -d "$bundle" ] || vyr_fail "no LV2 bundle at $bundle (build first)"

export LV2_PATH
LV2_PATH=$(dirname "$bundle")

lv2info "$uri" > "$VYR_TMP/info.txt" 2>&1 || vyr_fail "lv2info cannot find $uri in $LV2_PATH"
grep -q "Name: *VYR-KEY" "$VYR_TMP/info.txt" || vyr_fail "lv2info shows no name VYR-KEY"
grep -q "Author Email: *mailto:" "$VYR_TMP/info.txt" \
    || vyr_fail "the maker's e-mail is not a mailto: address: $(grep 'Author Email' "$VYR_TMP/info.txt")"

# The plug-in's own Turtle description, as lv2info writes it out, holds the parameters.
lv2info -p "$VYR_TMP/plugin.ttl" "$uri" > /dev/null 2>&1 || vyr_fail "lv2info -p failed"
for property in writable readable; do
    for parameter in source listen; do
        # Each property lists its parameters on continuation lines ended by , or ;
        awk -v property="patch#$property>" -v wanted="<$uri:$parameter>" '
            index($0, property) { inside = 1 }
            inside && index($0, wanted) { found = 1 }
            inside && /;[[:space:]]*$/ { inside = 0 }
            END { exit found ? 0 : 1 }' "$VYR_TMP/plugin.ttl" \
            || vyr_fail "lv2info does not list '$parameter' as patch:$property"
    done
done

vyr_log "lv2info lists source and listen as readable and writable parameters"
