# Warnings apply to our own sources only; the JUCE module sources compiled beside them
# keep the framework's own settings. A warning in our code fails the build unless
# VYR_WERROR is switched off.
option(VYR_WERROR "Treat warnings in our own code as errors" ON)

set(VYR_WARNING_FLAGS -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Woverloaded-virtual -Wreorder -Wunused-parameter)
if(VYR_WERROR)
    list(APPEND VYR_WARNING_FLAGS -Werror)
endif()

function(vyr_enable_warnings)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${VYR_WARNING_FLAGS}")
endfunction()

function(vyr_target_warnings target)
    target_compile_options(${target} PRIVATE ${VYR_WARNING_FLAGS})
endfunction()
