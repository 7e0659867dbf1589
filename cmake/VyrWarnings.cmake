# Warnings apply to our own sources only; the JUCE module sources compiled beside them
# keep the framework's own settings.
set(VYR_WARNING_FLAGS -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Wno-sign-conversion
    -Wnon-virtual-dtor -Woverloaded-virtual -Wreorder -Wunused-parameter)

function(vyr_enable_warnings)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${VYR_WARNING_FLAGS}")
endfunction()

function(vyr_target_warnings target)
    target_compile_options(${target} PRIVATE ${VYR_WARNING_FLAGS})
endfunction()
