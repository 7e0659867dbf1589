# Each layer of our code sees only its own headers and those of the layers below it. All
# sources include by folder ("engine/KeyEngine.h", "processor/KeyProcessor.h"), so each
# layer gets an include root of its own in the build tree holding links to just its
# folders: a header of a higher layer is then simply not found.

# vyr_layer_include_root(<target> <folder>...): gives <target> (a library of our code) an
# include root with the named folders of src/ (such as analyzer/tags), exported to everything that links it.
function(vyr_layer_include_root target)
    set(root "${PROJECT_BINARY_DIR}/layers/${target}")
    file(MAKE_DIRECTORY "${root}")
    foreach(folder IN LISTS ARGN)
        set(link "${root}/${folder}")
        if(NOT IS_SYMLINK "${link}")
            file(REMOVE_RECURSE "${link}")
            get_filename_component(parent "${link}" DIRECTORY)
            file(MAKE_DIRECTORY "${parent}")
            file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${folder}" "${link}" SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(${target} PUBLIC "${root}")
endfunction()

# vyr_add_layer(<name> FOLDERS <folder>... [LINK <library>...]): a static library of our
# code from the .cpp files in the named folders of src/, with its own include root,
# compiled with our warnings and linking the given libraries publicly.
function(vyr_add_layer name)
    cmake_parse_arguments(arg "" "" "FOLDERS;LINK" ${ARGN})
    set(sources "")
    foreach(folder IN LISTS arg_FOLDERS)
        file(GLOB folder_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp")
        list(APPEND sources ${folder_sources})
    endforeach()
    add_library(${name} STATIC ${sources})
    vyr_layer_include_root(${name} ${arg_FOLDERS})
    target_link_libraries(${name} PUBLIC ${arg_LINK})
    target_compile_features(${name} PUBLIC cxx_std_17)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    vyr_target_warnings(${name})
endfunction()
