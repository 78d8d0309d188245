# The product's code is built as one static library per layer. A library sees the headers of the
# layers it links and no others: each library publishes its own headers under an include root of
# its own in the build tree (links to the files in source/, at the same paths: "engine/DSPKernel.h"),
# and a file names a header of another layer by that rooted path. An include that runs back up
# finds nothing and fails to compile. The two ways around the roots that a compiler always allows,
# a path with ".." and a bare name found beside the including file, are refused by a check that
# runs before each library compiles (CheckLayerIncludes.cmake).

set(QM_SOURCE_ROOT "${PROJECT_SOURCE_DIR}/source")
set(QM_LAYER_CHECK "${CMAKE_CURRENT_LIST_DIR}/CheckLayerIncludes.cmake")

# Compile settings every layer shares with the plug-in's own code.
add_library(QuillmoorCodeOptions INTERFACE)
# OpenMP SIMD hints only (no runtime): they let float reductions use vector instructions.
target_compile_options(QuillmoorCodeOptions INTERFACE -fopenmp-simd)

# qm_add_layer(<target> SOURCES <files...> [LINKS <targets...>])
# LINKS are the layers (and libraries) below this one whose headers it may include.
function(qm_add_layer target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${target} STATIC ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    target_link_libraries(${target} PUBLIC QuillmoorCodeOptions ${ARG_LINKS})

    # The library's include root: its headers, at their paths under source/.
    set(root "${CMAKE_BINARY_DIR}/layers/${target}")
    file(REMOVE_RECURSE "${root}")
    set(linked TRUE)
    foreach(file IN LISTS ARG_SOURCES)
        if(file MATCHES "\\.h$")
            file(RELATIVE_PATH relative "${QM_SOURCE_ROOT}" "${file}")
            get_filename_component(directory "${root}/${relative}" DIRECTORY)
            file(MAKE_DIRECTORY "${directory}")
            file(CREATE_LINK "${file}" "${root}/${relative}" RESULT failed SYMBOLIC)
            if(failed)
                set(linked FALSE)
            endif()
        endif()
    endforeach()
    if(linked)
        target_include_directories(${target} PUBLIC "${root}")
    else()
        # Without symbolic links (some Windows accounts) every layer sees the whole tree; the
        # include check below still refuses paths that climb out of a folder.
        message(WARNING "${target}: no symbolic links here, so its include root is the whole source tree")
        target_include_directories(${target} PUBLIC "${QM_SOURCE_ROOT}")
    endif()

    # The include check, before the library compiles.
    set(list_file "${CMAKE_BINARY_DIR}/layers/${target}.sources")
    string(REPLACE ";" "\n" lines "${ARG_SOURCES}")
    file(WRITE "${list_file}" "${lines}\n")
    set(stamp "${CMAKE_BINARY_DIR}/layers/${target}.checked")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND ${CMAKE_COMMAND} -DLAYER=${target} -DSOURCES=${list_file} -DSTAMP=${stamp} -P "${QM_LAYER_CHECK}"
        DEPENDS ${ARG_SOURCES} "${QM_LAYER_CHECK}" "${list_file}"
        COMMENT "Checking the includes of ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE "${stamp}")
endfunction()

# The files of one folder of source/, e.g. qm_layer_files(out dsp).
function(qm_layer_files out folder)
    file(GLOB files CONFIGURE_DEPENDS "${QM_SOURCE_ROOT}/${folder}/*.cpp" "${QM_SOURCE_ROOT}/${folder}/*.h")
    set(${out} ${files} PARENT_SCOPE)
endfunction()
