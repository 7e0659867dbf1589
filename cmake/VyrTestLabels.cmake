# Labels say what a test costs (README, Tests). A GoogleTest binary's tests are discovered
# when the tests run, so a label cannot be given to one test by name at configure time:
# vyr_label_tests gives it to a GoogleTest filter, and the binary is discovered once per
# filter, when its folder has been read.
#
# vyr_label_tests(<binary> <label> [MATCHING <gtest filter>]): the binary's tests that match
# the filter ("Suite.*:Other.Test", positive patterns only) carry <label> in place of the
# binary's usual one; without MATCHING, <label> becomes the binary's usual label. The
# filters of one binary must not overlap. The Windows tier keeps its own label.
function(vyr_label_tests binary label)
    cmake_parse_arguments(arg "" "MATCHING" "" ${ARGN})
    if(WIN32)
        return()
    endif()
    if(arg_MATCHING)
        set_property(TARGET ${binary} APPEND PROPERTY VYR_LABELLED_FILTERS "${arg_MATCHING}")
        set_property(TARGET ${binary} APPEND PROPERTY VYR_FILTER_LABELS "${label}")
    else()
        set_property(TARGET ${binary} PROPERTY VYR_DEFAULT_LABEL "${label}")
    endif()
endfunction()

# vyr_discover_layer_tests(<binary>): called once the binary's folder has been read (see
# vyr_add_layer_tests). Headless: without DISPLAY, JUCE would use :0, which may be another
# test's or nobody's; the tests that need a screen start their own (on_display.sh).
function(vyr_discover_layer_tests binary)
    get_target_property(filters ${binary} VYR_LABELLED_FILTERS)
    get_target_property(labels ${binary} VYR_FILTER_LABELS)
    get_target_property(default_label ${binary} VYR_DEFAULT_LABEL)
    if(NOT default_label)
        set(default_label ${VYR_UNIT_TEST_LABEL})
    endif()

    set(rest "")
    if(filters)
        foreach(filter label IN ZIP_LISTS filters labels)
            gtest_discover_tests(${binary} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                TEST_PREFIX "${VYR_UNIT_TEST_PREFIX}" TEST_FILTER "${filter}"
                PROPERTIES LABELS ${label} ${VYR_UNIT_TEST_PROPERTIES})
        endforeach()
        list(JOIN filters ":" taken)
        set(rest "-${taken}")
    endif()
    gtest_discover_tests(${binary} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        TEST_PREFIX "${VYR_UNIT_TEST_PREFIX}" TEST_FILTER "${rest}"
        PROPERTIES LABELS ${default_label} ${VYR_UNIT_TEST_PROPERTIES})
endfunction()
