# Read by cpack as it makes each package: what the source package leaves
# out. It is worked out here, when cpack runs, so that every CMake build tree
# then in the source tree is left out, whatever its name, and so that the
# patterns reach cpack as written (set in the build's own files, their
# backslashes would be read once too often).
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" source_pattern "${CPACK_NUMBERFILTERS_SOURCE_DIR}")
set(ignored
    "^${source_pattern}/build/"
    "^${source_pattern}/\\.git(/|$)"
    "~$"
    "\\.sw[a-p]$"
    "/\\.#"
    "/#[^/]*#$"
    "/\\.vscode/"
    "/\\.idea/"
)
# build/ is where the presets build; beyond it, a build tree is a folder with
# a CMakeCache.txt: the source tree itself, a folder one or two levels down
# (obj-x86_64-linux-gnu/, out/release/), or the one cpack runs from.
file(GLOB caches "${CPACK_NUMBERFILTERS_SOURCE_DIR}/CMakeCache.txt" "${CPACK_NUMBERFILTERS_SOURCE_DIR}/*/CMakeCache.txt"
     "${CPACK_NUMBERFILTERS_SOURCE_DIR}/*/*/CMakeCache.txt")
list(APPEND caches "${CPACK_NUMBERFILTERS_BINARY_DIR}/CMakeCache.txt")
foreach(cache ${caches})
    get_filename_component(tree "${cache}" DIRECTORY)
    string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" tree_pattern "${tree}")
    list(APPEND ignored "^${tree_pattern}/")
endforeach()
# In a git work tree the source package is made of what git tracks: every
# file git does not track, ignored or not (a note, a stray output, a build
# tree of any name), is left out too, so that the archive is the same as one
# made from a clean clone of the same commit plus the tracked files' changes
# not yet committed. git lists a folder that it tracks nothing in as one
# entry, ending in a slash.
if(EXISTS "${CPACK_NUMBERFILTERS_SOURCE_DIR}/.git")
    if(NOT CPACK_NUMBERFILTERS_GIT)
        message(FATAL_ERROR "git not found: the source package of a git work tree is made of what git tracks (Debian: git)")
    endif()
    execute_process(COMMAND "${CPACK_NUMBERFILTERS_GIT}" -c core.quotepath=off ls-files --others --directory
        WORKING_DIRECTORY "${CPACK_NUMBERFILTERS_SOURCE_DIR}"
        OUTPUT_VARIABLE untracked ERROR_VARIABLE error RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "git ls-files in ${CPACK_NUMBERFILTERS_SOURCE_DIR}: status ${status}\n${error}")
    endif()
    string(REGEX MATCHALL "[^\n]+" untracked "${untracked}")
    foreach(path ${untracked})
        if(path MATCHES "^\"")
            message(FATAL_ERROR "git quotes the name of the untracked ${path}: rename it or remove it, then make the source package again")
        endif()
        string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" path_pattern "${path}")
        if(path MATCHES "/$")
            list(APPEND ignored "^${source_pattern}/${path_pattern}")
        else()
            list(APPEND ignored "^${source_pattern}/${path_pattern}$")
        endif()
    endforeach()
endif()
set(CPACK_SOURCE_IGNORE_FILES ${ignored})
set(CPACK_IGNORE_FILES ${ignored})
