# Where `cmake --install` (and the packages) put what we ship, in the usual places under
# CMAKE_INSTALL_PREFIX: programs in bin/, the plug-in bundles where hosts look for them,
# the app's desktop entry and icons, the README. The tests and the test host stay out.
include(GNUInstallDirs)

if(WIN32)
    set(VYR_VST3_INSTALL_DIR "VST3" CACHE STRING "Install folder of the VST3 bundle")
    set(VYR_DOC_INSTALL_DIR "doc" CACHE STRING "Install folder of the README")
else()
    set(VYR_VST3_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/vst3" CACHE STRING "Install folder of the VST3 bundle")
    set(VYR_LV2_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/lv2" CACHE STRING "Install folder of the LV2 bundle")
    set(VYR_DOC_INSTALL_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/vyr-key" CACHE STRING "Install folder of the README")
endif()

# The app is called as its siblings are on Linux (lower case); Windows keeps its name.
if(WIN32)
    install(TARGETS VyrKey_Standalone RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
else()
    install(PROGRAMS "$<TARGET_FILE:VyrKey_Standalone>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME vyr-key)
endif()
install(TARGETS vyr-key-analyze RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:VyrKey_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
    DESTINATION "${VYR_VST3_INSTALL_DIR}" USE_SOURCE_PERMISSIONS)
if(TARGET VyrKey_LV2)
    install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:VyrKey_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
        DESTINATION "${VYR_LV2_INSTALL_DIR}" USE_SOURCE_PERMISSIONS)
endif()

# The project carries no licence file of its own; the fonts compiled into the plug-in and the
# app come with theirs (SIL Open Font License), which must travel with them.
install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION "${VYR_DOC_INSTALL_DIR}")
install(FILES "${PROJECT_SOURCE_DIR}/.deps/fonts/OFL.txt" DESTINATION "${VYR_DOC_INSTALL_DIR}"
    RENAME Poppins-OFL.txt OPTIONAL)

if(WIN32)
    return()
endif()

install(FILES "${PROJECT_SOURCE_DIR}/resources/vyr-key.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size 48x48 128x128 256x256)
    install(FILES "${PROJECT_SOURCE_DIR}/resources/icons/${size}/vyr-key.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps")
endforeach()

# The catalogue tool is a Python program that finds its package beside the real path of its
# launcher, so both go to one folder and bin/ holds a relative link to the launcher (the
# same under any prefix, and in the package).
set(VYR_CATALOGUE_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/vyr-key/catalogue")
install(PROGRAMS "${PROJECT_SOURCE_DIR}/tools/catalogue/vyr-key-catalogue" DESTINATION "${VYR_CATALOGUE_INSTALL_DIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/tools/catalogue/vyrcatalogue" DESTINATION "${VYR_CATALOGUE_INSTALL_DIR}"
    FILES_MATCHING PATTERN "*.py" PATTERN "__pycache__" EXCLUDE)
file(RELATIVE_PATH catalogue_link_target "/prefix/${CMAKE_INSTALL_BINDIR}"
    "/prefix/${VYR_CATALOGUE_INSTALL_DIR}/vyr-key-catalogue")
set(catalogue_link "${CMAKE_BINARY_DIR}/install/vyr-key-catalogue")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/install")
file(CREATE_LINK "${catalogue_link_target}" "${catalogue_link}" SYMBOLIC)
install(FILES "${catalogue_link}" DESTINATION "${CMAKE_INSTALL_BINDIR}")
