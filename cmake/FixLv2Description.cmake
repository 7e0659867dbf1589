# cmake -Dttl=<bundle>/dsp.ttl -P FixLv2Description.cmake
#
# Corrects two faults in the LV2 description JUCE 7.0.5 writes. Running it twice
# changes nothing.
#
# The maker's e-mail address is written as a bare IRI, which hosts resolve against the
# bundle (file:///…/VYR-KEY.lv2/support@…): it gets its mailto: scheme.
#
# The scale points of discrete parameters are written as normalised values
# (0, 0.5, 1) while JUCE declares, sends and expects their values in the parameter's
# own range (a choice's index, 0 to 2). Hosts then label the choices wrongly and set
# the wrong one. For parameters with a whole-number range of more than one step, the
# k-th scale point is rewritten to minimum + k; toggles (range 0..1) stay as they are.

if(NOT EXISTS "${ttl}")
    message(FATAL_ERROR "no LV2 description at '${ttl}'")
endif()

find_program(VYR_AWK NAMES awk mawk gawk REQUIRED)

set(fix [=[
/foaf:mbox <[^:>]+>/ { sub(/foaf:mbox </, "foaf:mbox <mailto:") }
/^plug:/            { parameter = 0; minimum = ""; maximum = ""; point = 0 }
/a lv2:Parameter/   { parameter = 1 }
parameter && /lv2:minimum/ { minimum = $2 }
parameter && /lv2:maximum/ { maximum = $2 }
parameter && /rdf:value/ {
    if (minimum ~ /^-?[0-9]+$/ && maximum ~ /^-?[0-9]+$/ && maximum - minimum > 1)
        sub(/rdf:value [^ ;]+/, "rdf:value " (minimum + point))
    point++
}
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
