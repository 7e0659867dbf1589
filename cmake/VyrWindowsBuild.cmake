# The Windows build, cross-compiled with mingw-w64 from the same sources as a nested build
# in windows/ of this build folder. Its tests, run under wine, join this build's CTest
# under the label "windows". scripts/setup-windows.sh installs the toolchain and builds
# the libraries it needs into .deps/windows.

set(VYR_WINDOWS_DEPS "${PROJECT_SOURCE_DIR}/.deps/windows")
find_program(VYR_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(VYR_WINE wine)

if(EXISTS "${VYR_WINDOWS_DEPS}/.key" AND VYR_MINGW_CXX AND VYR_WINE)
    set(VYR_WINDOWS_DEFAULT ON)
else()
    set(VYR_WINDOWS_DEFAULT OFF)
endif()
option(VYR_WINDOWS "Also cross-build for Windows and test it under wine" ${VYR_WINDOWS_DEFAULT})

if(NOT VYR_WINDOWS)
    message(STATUS "Windows build: off (run scripts/setup-windows.sh to turn it on)")
    return()
endif()

include(ExternalProject)

set(VYR_WINDOWS_BINARY_DIR "${PROJECT_BINARY_DIR}/windows")

set(VYR_WINDOWS_CMAKE_ARGS
    "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/MingwToolchain.cmake"
    "-DVYR_WINDOWS_DEPS_PREFIX=${VYR_WINDOWS_DEPS}"
    "-DJUCE_DIR=${JUCE_DIR}"
    "-DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}"
    -DVYR_BUILD_BENCH=OFF
    "-DVYR_BUILD_TESTS=${VYR_BUILD_TESTS}")
foreach(launcher CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER)
    if(${launcher})
        list(APPEND VYR_WINDOWS_CMAKE_ARGS "-D${launcher}=${${launcher}}")
    endif()
endforeach()

ExternalProject_Add(vyr_windows
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${VYR_WINDOWS_BINARY_DIR}"
    CMAKE_ARGS ${VYR_WINDOWS_CMAKE_ARGS}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)

# The Windows tests, read from the nested build's own test list.
file(WRITE "${PROJECT_BINARY_DIR}/windows-tests.cmake"
    "if(EXISTS \"${VYR_WINDOWS_BINARY_DIR}/CTestTestfile.cmake\")\n"
    "    subdirs(\"${VYR_WINDOWS_BINARY_DIR}\")\n"
    "endif()\n")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY TEST_INCLUDE_FILES
    "${PROJECT_BINARY_DIR}/windows-tests.cmake")

# The Windows analyser under wine and the Linux one give the same results.
if(VYR_BUILD_TESTS AND TARGET vyr-key-analyze AND TARGET vyr-analyze-fixture-writer)
    add_test(NAME windows.analyserAgreesWithLinux
        COMMAND bash "${PROJECT_SOURCE_DIR}/tests/windows/analyser-agrees.sh"
            "$<TARGET_FILE:vyr-key-analyze>" "${VYR_WINDOWS_BINARY_DIR}/wine-run.sh"
            "${VYR_WINDOWS_BINARY_DIR}/tools/analyze/vyr-key-analyze.exe"
            "$<TARGET_FILE:vyr-analyze-fixture-writer>")
    add_test(NAME windows.analyserLibraryFeatures
        COMMAND bash "${PROJECT_SOURCE_DIR}/tests/windows/analyser-library.sh"
            "$<TARGET_FILE:vyr-key-analyze>" "${VYR_WINDOWS_BINARY_DIR}/wine-run.sh"
            "${VYR_WINDOWS_BINARY_DIR}/tools/analyze/vyr-key-analyze.exe"
            "$<TARGET_FILE:vyr-analyze-fixture-writer>")
    add_test(NAME windows.analyserHandlesHostileFiles
        COMMAND bash "${PROJECT_SOURCE_DIR}/tests/windows/analyser-hostile.sh"
            "$<TARGET_FILE:vyr-key-analyze>" "${VYR_WINDOWS_BINARY_DIR}/wine-run.sh"
            "${VYR_WINDOWS_BINARY_DIR}/tools/analyze/vyr-key-analyze.exe")
    set_tests_properties(windows.analyserAgreesWithLinux windows.analyserLibraryFeatures windows.analyserHandlesHostileFiles PROPERTIES
        LABELS windows SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()

if(VYR_BUILD_TESTS AND TARGET vyr-key-render)
    add_test(NAME windows.renderMatchesLinux
        COMMAND bash "${PROJECT_SOURCE_DIR}/tests/windows/render-matches.sh"
            "$<TARGET_FILE:vyr-key-render>" "${VYR_WINDOWS_BINARY_DIR}/wine-run.sh"
            "${VYR_WINDOWS_BINARY_DIR}/tools/render/vyr-key-render.exe")
    set_tests_properties(windows.renderMatchesLinux PROPERTIES
        LABELS windows SKIP_RETURN_CODE 77 TIMEOUT 300 FIXTURES_REQUIRED windows_display)
endif()
