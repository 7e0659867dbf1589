# The JUCE modules, each compiled once into one of a few static libraries grouped by what
# needs them. JUCE's own module targets add a module's sources to every target that links
# them; here they are compiled in one place and the rest of the build links the result.

# The JUCE settings every consumer compiles against, so that headers and compiled modules
# agree on every switch.
add_library(vyr_juce_config INTERFACE)
target_compile_definitions(vyr_juce_config INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_MODAL_LOOPS_PERMITTED=0)
if(WIN32)
    # Static FLAC; JUCE's own FFT stands in for FFTW.
    target_compile_definitions(vyr_juce_config INTERFACE FLAC__NO_DLL)
else()
    target_compile_definitions(vyr_juce_config INTERFACE
        JUCE_JACK=1
        JUCE_ALSA=1
        JUCE_DSP_USE_SHARED_FFTW=1)
endif()

# vyr_add_juce_library(<name> MODULES <juce module>... [LINK <library>...])
#
# Compiles the named modules (and no module below them) into <name>, and exports their
# headers, settings and system libraries. The modules they depend on must come from the
# libraries given after LINK.
function(vyr_add_juce_library name)
    cmake_parse_arguments(arg "" "" "MODULES;LINK" ${ARGN})
    add_library(${name} STATIC)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(${name} PUBLIC vyr_juce_config ${arg_LINK})

    get_property(juce_modules GLOBAL PROPERTY _juce_module_names)

    foreach(module IN LISTS arg_MODULES)
        get_target_property(sources ${module} INTERFACE_SOURCES)
        get_target_property(includes ${module} INTERFACE_INCLUDE_DIRECTORIES)
        get_target_property(definitions ${module} INTERFACE_COMPILE_DEFINITIONS)
        get_target_property(libraries ${module} INTERFACE_LINK_LIBRARIES)
        foreach(property sources includes definitions libraries)
            if(NOT ${property})
                set(${property} "")
            endif()
        endforeach()

        target_sources(${name} PRIVATE ${sources})
        target_include_directories(${name} SYSTEM PUBLIC ${includes})
        target_compile_definitions(${name} PUBLIC ${definitions})

        # The module's system libraries and header-only helpers, not the modules below it.
        foreach(library IN LISTS libraries)
            string(REGEX REPLACE "^juce::" "" bare "${library}")
            if(NOT bare IN_LIST juce_modules)
                target_link_libraries(${name} PUBLIC ${library})
            endif()
        endforeach()
    endforeach()
endfunction()

# vyr_use_plugin_identity(<juce library> <plug-in target>): compiles the library's modules
# with the plug-in's identity (JucePlugin_Name and the rest: the JACK client's name, the
# accessibility name) and exports it to every consumer. Which formats are built stays
# private: each JUCE wrapper sets those for itself.
function(vyr_use_plugin_identity library plugin)
    get_target_property(definitions ${plugin} COMPILE_DEFINITIONS)
    set(identity ${definitions})
    list(FILTER identity INCLUDE REGEX "^JucePlugin_")
    set(formats ${identity})
    list(FILTER formats INCLUDE REGEX "^JucePlugin_Build_")
    list(FILTER identity EXCLUDE REGEX "^JucePlugin_Build_")
    target_compile_definitions(${library} PUBLIC ${identity} PRIVATE ${formats})
endfunction()
