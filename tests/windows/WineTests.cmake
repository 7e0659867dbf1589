# The Windows build's tests run under wine through a wrapper that CMake uses as the
# emulator for every Windows program it runs at test time (test discovery included).
set(VYR_WINE_STATE "${CMAKE_BINARY_DIR}/wine")
configure_file("${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in" "${CMAKE_BINARY_DIR}/wine-run.sh" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-run.sh")

add_test(NAME windows.displayStart
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/display.sh" start "${VYR_WINE_STATE}")
add_test(NAME windows.displayStop
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/display.sh" stop "${VYR_WINE_STATE}")
set_tests_properties(windows.displayStart PROPERTIES FIXTURES_SETUP windows_display LABELS windows)
set_tests_properties(windows.displayStop PROPERTIES FIXTURES_CLEANUP windows_display LABELS windows)

set(VYR_UNIT_TEST_PROPERTIES FIXTURES_REQUIRED windows_display TIMEOUT 300)

# vyr_add_wine_test(<binary>): the whole GoogleTest binary in one wine launch, as the CTest
# test windows.<binary>: starting wine costs seconds, a test case milliseconds. Each case's
# result is in the test's output and in test-results/<binary>.xml of this build folder.
set(VYR_WINE_RESULTS "${CMAKE_BINARY_DIR}/test-results")
file(MAKE_DIRECTORY "${VYR_WINE_RESULTS}")
function(vyr_add_wine_test name)
    # Under wine the build machine's root is drive Z:.
    add_test(NAME windows.${name} COMMAND ${name} "--gtest_output=xml:Z:${VYR_WINE_RESULTS}/${name}.xml")
    set_tests_properties(windows.${name} PROPERTIES LABELS windows FIXTURES_REQUIRED windows_display
        TIMEOUT 600)
endfunction()
