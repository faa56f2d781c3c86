# The README's order of install, package and removal, in a scratch folder:
# installs the build into OTHER (a second, separate install) and into
# PREFIX, makes the Debian package with cpack from the same build folder
# (which rewrites its install_manifest.txt with the package's own paths),
# then removes the install under PREFIX with the build's
# remove_install.cmake. PREFIX must then hold none of the files installed
# there and no folder of the package's own; the other install and every
# file cpack staged must be as they were; and every file the removal names
# must be under PREFIX. A second removal finds nothing left. Without
# dpkg-deb or dpkg-shlibdeps, cpack cannot make the package: the install
# and the removal are still checked, and the test then says it is skipped.
#   cmake -DCPACK=... -DBUILD_DIR=... -DWORK=... -DDPKG_DEB=... -DDPKG_SHLIBDEPS=... -P remove_check.cmake
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
set(other ${WORK}/other)

foreach(tree ${other} ${prefix})
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${tree} --strip
        RESULT_VARIABLE status OUTPUT_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cmake --install --prefix ${tree}: status ${status}")
    endif()
endforeach()
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
if(NOT installed)
    message(FATAL_ERROR "cmake --install put nothing under ${prefix}")
endif()

# What must stay: the other install's files and, once cpack has run, the
# files it staged for the package.
set(packaged ON)
if(NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS)
    set(packaged OFF)
else()
    execute_process(COMMAND ${CPACK} -G DEB -B ${WORK}/package WORKING_DIRECTORY ${BUILD_DIR}
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cpack -G DEB: status ${status}\n${output}")
    endif()
endif()
file(GLOB_RECURSE kept LIST_DIRECTORIES false ${other}/* ${WORK}/package/_CPack_Packages/*)
if(packaged AND NOT kept MATCHES "/_CPack_Packages/[^;]*/usr/bin/primefilter(;|$)")
    message(FATAL_ERROR "cpack staged no usr/bin/primefilter under ${WORK}/package: ${kept}")
endif()
set(kept_hashes)
foreach(file ${kept})
    file(SHA256 ${file} hash)
    list(APPEND kept_hashes "${hash} ${file}")
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DPREFIX=${prefix} -P ${BUILD_DIR}/remove_install.cmake
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "remove_install.cmake: status ${status}\n${output}")
endif()
string(REGEX MATCHALL "removed [^\n]+" removals "${output}")
list(LENGTH installed installed_count)
set(files_removed 0)
foreach(removal ${removals})
    string(REGEX REPLACE "^removed " "" path "${removal}")
    cmake_path(NORMAL_PATH path)
    string(FIND "${path}" "${prefix}/" at)
    if(NOT at EQUAL 0)
        message(FATAL_ERROR "the removal names ${path}, outside ${prefix}:\n${output}")
    endif()
    if(NOT path MATCHES "/$")
        math(EXPR files_removed "${files_removed} + 1")
    endif()
endforeach()
if(NOT files_removed EQUAL installed_count)
    message(FATAL_ERROR "the removal removed ${files_removed} files of the ${installed_count} installed:\n${output}")
endif()

# Everything else as it was.
foreach(entry ${kept_hashes})
    string(REGEX REPLACE "^([0-9a-f]+) (.*)$" "\\1" hash "${entry}")
    string(REGEX REPLACE "^([0-9a-f]+) (.*)$" "\\2" file "${entry}")
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "the removal of ${prefix} removed ${file}")
    endif()
    file(SHA256 ${file} now)
    if(NOT now STREQUAL hash)
        message(FATAL_ERROR "the removal of ${prefix} changed ${file}")
    endif()
endforeach()
file(GLOB_RECURSE other_now LIST_DIRECTORIES false ${other}/*)
list(LENGTH other_now other_count)
if(NOT other_count EQUAL installed_count)
    message(FATAL_ERROR "the other install holds ${other_count} files, not ${installed_count}")
endif()

# PREFIX: no file left, and no folder of the package's own.
file(GLOB_RECURSE left RELATIVE ${prefix} ${prefix}/*)
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE ${prefix} ${prefix}/*)
set(own_folders ${folders})
list(FILTER own_folders INCLUDE REGEX "numberfilters")
if(left OR own_folders)
    message(FATAL_ERROR "left under ${prefix}: ${left} ${own_folders}")
endif()
# Once removed, there is nothing left to remove.
execute_process(COMMAND ${CMAKE_COMMAND} -DPREFIX=${prefix} -P ${BUILD_DIR}/remove_install.cmake
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR output MATCHES "removed " OR NOT output MATCHES "nothing of numberfilters under ")
    message(FATAL_ERROR "a second removal: status ${status}\n${output}")
endif()

if(NOT packaged)
    message("skipped: DPKG_DEB or DPKG_SHLIBDEPS not found; without dpkg-deb and dpkg-shlibdeps (Debian: dpkg-dev) cpack makes no package, so only install and removal were checked")
endif()
