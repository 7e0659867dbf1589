# The Windows installer (packaging/windows/vyr-key.nsi), made with Debian's NSIS on the
# build machine as part of the Windows build: VYR-KEY-<version>-setup.exe in its folder.

find_program(VYR_MAKENSIS makensis)
if(NOT VYR_MAKENSIS)
    message(WARNING "Windows installer: makensis not found (scripts/setup.sh installs nsis)")
    return()
endif()

set(VYR_INSTALLER_SCRIPT "${PROJECT_SOURCE_DIR}/packaging/windows/vyr-key.nsi")
set(VYR_INSTALLER "${CMAKE_BINARY_DIR}/VYR-KEY-${PROJECT_VERSION}-setup.exe")
set(VYR_INSTALLER_VST3 "$<GENEX_EVAL:$<TARGET_PROPERTY:VyrKey_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")

add_custom_command(OUTPUT "${VYR_INSTALLER}"
    COMMAND "${VYR_MAKENSIS}" -V2 -NOCD
        "-DVERSION=${PROJECT_VERSION}"
        "-DOUTFILE=${VYR_INSTALLER}"
        "-DAPP_EXE=$<TARGET_FILE:VyrKey_Standalone>"
        "-DANALYSER_EXE=$<TARGET_FILE:vyr-key-analyze>"
        "-DVST3_BUNDLE=${VYR_INSTALLER_VST3}"
        "${VYR_INSTALLER_SCRIPT}"
    DEPENDS "${VYR_INSTALLER_SCRIPT}" VyrKey_Standalone VyrKey_VST3 vyr-key-analyze
    COMMENT "Making the Windows installer"
    VERBATIM)
add_custom_target(vyr-key-installer ALL DEPENDS "${VYR_INSTALLER}")

if(VYR_BUILD_TESTS AND TARGET vyr-plugin-host)
    # In the Windows tests' wine folder (tests/windows/WineTests.cmake), beside their prefixes.
    add_test(NAME windows.installerInstallsAndUninstalls
        COMMAND bash "${PROJECT_SOURCE_DIR}/tests/windows/installer.sh" "${CMAKE_BINARY_DIR}/wine"
            "${VYR_INSTALLER}" "$<TARGET_FILE:vyr-plugin-host>" "${PROJECT_SOURCE_DIR}/tests/e2e/make-progression.sh")
    set_tests_properties(windows.installerInstallsAndUninstalls PROPERTIES
        LABELS windows SKIP_RETURN_CODE 77 TIMEOUT 600 FIXTURES_REQUIRED windows_display)
endif()
