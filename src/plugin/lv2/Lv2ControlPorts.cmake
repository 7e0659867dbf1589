# The LV2 plug-in's control ports (src/plugin/lv2): JUCE's LV2 descriptors are
# compiled under other names and our own descriptors wrap them, adding a control port
# per parameter; JUCE's Turtle writer is wrapped too, to describe the ports and the
# analyser class.
function(vyr_add_lv2_control_ports plugin)
    get_target_property(client_sources juce::juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
    list(FILTER client_sources INCLUDE REGEX "juce_audio_plugin_client_LV2\\.cpp$")
    if(NOT client_sources)
        message(FATAL_ERROR "JUCE's LV2 client source was not found")
    endif()
    set_property(SOURCE ${client_sources} TARGET_DIRECTORY ${plugin}_LV2 APPEND PROPERTY COMPILE_DEFINITIONS
        lv2_descriptor=vyr_juce_lv2_descriptor
        lv2ui_descriptor=vyr_juce_lv2ui_descriptor)

    set(sources
        "${PROJECT_SOURCE_DIR}/src/plugin/lv2/Lv2ControlShim.cpp"
        "${PROJECT_SOURCE_DIR}/src/plugin/lv2/Lv2ControlTurtle.cpp")
    target_sources(${plugin}_LV2 PRIVATE ${sources})
    vyr_enable_warnings(${sources})
    set_property(SOURCE ${sources} APPEND PROPERTY COMPILE_DEFINITIONS "VYR_LV2_URI=\"${VYR_LV2_URI}\"")
endfunction()
