# cmake -Dttl=<bundle>/dsp.ttl -P FixLv2Description.cmake
#
# Corrects the LV2 description JUCE 7.0.5 writes. Running it twice changes nothing.
#
# The maker's e-mail address is written as a bare IRI, which hosts resolve against the
# bundle (file:///…/VYR-KEY.lv2/support@…): it gets its mailto: scheme.
#
# JUCE offers the parameters to hosts only as patch properties (patch:writable and
# patch:readable, each an lv2:Parameter). The plug-in gives hosts a control port for
# each parameter instead (src/plugin/lv2), which hosts can show, read back, store and reset;
# the property declarations are dropped so that hosts do not show each control twice.

if(NOT EXISTS "${ttl}")
    message(FATAL_ERROR "no LV2 description at '${ttl}'")
endif()

find_program(VYR_AWK NAMES awk mawk gawk REQUIRED)

set(fix [=[
/foaf:mbox <[^:>]+>/ { sub(/foaf:mbox </, "foaf:mbox <mailto:") }
held != "" {
    if ($0 ~ /a lv2:Parameter/) { inParameter = 1 } else { print held }
    held = ""
}
inParameter { if ($0 ~ /\.[[:space:]]*$/) { inParameter = 0 }; next }
/^plug:/ { held = $0; next }
/^[[:space:]]*patch:(writable|readable)/ { inPropertyList = 1 }
inPropertyList { if ($0 ~ /;[[:space:]]*$/) { inPropertyList = 0 }; next }
{ print }
]=])

set(fixed "${ttl}.fixed")
execute_process(COMMAND "${VYR_AWK}" "${fix}" "${ttl}"
    OUTPUT_FILE "${fixed}"
    RESULT_VARIABLE status)

if(NOT status EQUAL 0)
    file(REMOVE "${fixed}")
    message(FATAL_ERROR "could not correct '${ttl}'")
endif()

file(RENAME "${fixed}" "${ttl}")
