cmake_minimum_required(VERSION 3.22)

# Checks the quoted includes of one layer library (cmake -DLAYER=name -DSOURCES=list-file
# -DSTAMP=file -P CheckLayerIncludes.cmake). The compiler finds a quoted include beside the including
# file before it looks at the include roots, so two forms could reach a header of another layer
# without its library being linked:
# - a path with "..": refused everywhere;
# - a bare name of a file that lies beside the including file but belongs to another library (a
#   folder may hold two layers, as source/processor holds the parameter model below the processor):
#   refused.
# Every other include is a path under source/ ("engine/DSPKernel.h"), which only the include roots
# of linked layers resolve, or a header found on the include path (the framework, generated files).

file(STRINGS "${SOURCES}" files)
set(errors "")
foreach(file IN LISTS files)
    if(NOT file)
        continue()
    endif()
    get_filename_component(directory "${file}" DIRECTORY)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
        if(included MATCHES "(^|/)\\.\\.(/|$)")
            string(APPEND errors "${file}: \"${included}\" climbs out of its folder; name the header by its path under source/\n")
        elseif(NOT included MATCHES "/" AND EXISTS "${directory}/${included}"
               AND NOT "${directory}/${included}" IN_LIST files)
            string(APPEND errors "${file}: \"${included}\" belongs to another library than ${LAYER}\n")
        endif()
    endforeach()
endforeach()

if(errors)
    message(FATAL_ERROR "Includes that cross the layers of ${LAYER}:\n${errors}")
endif()
file(WRITE "${STAMP}" "")
