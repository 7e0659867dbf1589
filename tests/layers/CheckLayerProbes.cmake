# cmake -DBUILD_DIR=<build> -DCONFIG=<config> -DPROBES=<target>=<header>;... -P CheckLayerProbes.cmake
#
# Builds each probe target, which must fail, and only because its header is not found.
set(failures "")
foreach(probe IN LISTS PROBES)
    string(REPLACE "=" ";" parts "${probe}")
    list(GET parts 0 target)
    list(GET parts 1 header)

    execute_process(
        COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --config "${CONFIG}" --target "${target}"
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output
        RESULT_VARIABLE status)

    string(REGEX REPLACE "([.+])" "\\\\\\1" header_regex "${header}")
    # GCC: "fatal error: x.h: No such file or directory"; Clang: "fatal error: 'x.h' file not found".
    set(not_found "error: (${header_regex}: No such file or directory|'${header_regex}' file not found)")
    string(REGEX MATCHALL "error:[^\n]*" errors "${output}")
    list(FILTER errors EXCLUDE REGEX "^${not_found}")

    if(status EQUAL 0)
        list(APPEND failures "${target}: compiled, so ${header} was visible")
    elseif(NOT output MATCHES "${not_found}")
        list(APPEND failures "${target}: failed, but not because ${header} was not found:\n${output}")
    elseif(errors)
        list(APPEND failures "${target}: other errors besides the missing header:\n${output}")
    else()
        message(STATUS "${target}: ${header} not found, as it must be")
    endif()
endforeach()

if(failures)
    string(REPLACE ";" "\n" text "${failures}")
    message(FATAL_ERROR "${text}")
endif()
