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
set(CPACK_SOURCE_IGNORE_FILES ${ignored})
set(CPACK_IGNORE_FILES ${ignored})
