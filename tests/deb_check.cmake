# Makes the Debian package with cpack, as the README says, and checks it:
# its control fields (the name, the version, this machine's architecture, a
# Depends on libc6 that dpkg-shlibdeps worked out), exactly the files it
# ships (the two programs, their manual pages, the copyright file and the
# changelog) with their owners and modes, and programs that run once
# unpacked. Without dpkg-deb or dpkg-shlibdeps, cpack cannot make a full
# package: the check then says it is skipped (the test's SKIP_REGULAR_EXPRESSION).
#   cmake -DCPACK=... -DBUILD_DIR=... -DWORK=... -DVERSION=... -DDPKG=... -DDPKG_DEB=...
#         -DDPKG_SHLIBDEPS=... -DFILE=... -DGZIP=... -P deb_check.cmake
foreach(tool DPKG DPKG_DEB DPKG_SHLIBDEPS)
    if(NOT ${tool})
        message("skipped: ${tool} not found; cpack's Debian package needs dpkg, dpkg-deb and dpkg-shlibdeps (Debian: dpkg-dev)")
        return()
    endif()
endforeach()
# cpack finds the programs whose libraries dpkg-shlibdeps reads with file;
# without it the package is made with no Depends and no word said.
if(NOT FILE)
    message(FATAL_ERROR "file not found: cpack's Debian package needs it for its Depends (Debian: file)")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CPACK} -G DEB -B ${WORK}/package WORKING_DIRECTORY ${BUILD_DIR}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
file(GLOB debs ${WORK}/package/*.deb)
list(LENGTH debs count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack -G DEB: status ${status}, made: ${debs}\n${output}")
endif()
execute_process(COMMAND ${DPKG} --print-architecture OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(name ${debs} NAME)
if(NOT name STREQUAL "numberfilters_${VERSION}_${architecture}.deb")
    message(FATAL_ERROR "the package is named ${name}, not numberfilters_${VERSION}_${architecture}.deb")
endif()

# The control fields, each read on its own.
string(REPLACE "." "\\." version_pattern "${VERSION}")
foreach(case
        "Package;^numberfilters$"
        "Version;^${version_pattern}$"
        "Architecture;^${architecture}$"
        "Depends;(^|, )libc6 \\(>= [0-9.]+\\)(,|$)"
        "Section;^utils$"
        "Maintainer;^[^<]+ <[^>]+@[^>]+>$"
        "Description;^filters that report the prime and the perfect numbers in a stream\n .*primefilter")
    list(GET case 0 field)
    list(GET case 1 pattern)
    execute_process(COMMAND ${DPKG_DEB} -f ${debs} ${field} OUTPUT_VARIABLE value
        OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT value MATCHES "${pattern}")
        message(FATAL_ERROR "the package's ${field} is \"${value}\" (dpkg-deb status ${status}), expected to match ${pattern}")
    endif()
endforeach()

# Every file it ships, with its mode and owner (directories left out).
execute_process(COMMAND ${DPKG_DEB} -c ${debs} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(shipped)
foreach(line ${lines})
    if(line MATCHES "^([-l][rwx-]+) ([^ ]+) +[0-9]+ [-0-9]+ [:0-9]+ \\./(.*)$")
        list(APPEND shipped "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
    elseif(NOT line MATCHES "^d")
        message(FATAL_ERROR "dpkg-deb -c: a line not understood: ${line}")
    endif()
endforeach()
list(SORT shipped)
set(expected
    "-rw-r--r-- root/root usr/share/doc/numberfilters/changelog.gz"
    "-rw-r--r-- root/root usr/share/doc/numberfilters/copyright"
    "-rw-r--r-- root/root usr/share/man/man1/perfectfilter.1.gz"
    "-rw-r--r-- root/root usr/share/man/man1/primefilter.1.gz"
    "-rwxr-xr-x root/root usr/bin/perfectfilter"
    "-rwxr-xr-x root/root usr/bin/primefilter")
list(SORT expected)
if(NOT status EQUAL 0 OR NOT shipped STREQUAL expected)
    list(JOIN shipped "\n  " shipped_text)
    list(JOIN expected "\n  " expected_text)
    message(FATAL_ERROR "the package ships (dpkg-deb status ${status}):\n  ${shipped_text}\nexpected:\n  ${expected_text}")
endif()

# Unpacked, its manual pages name this version and its programs run, their
# bytes compared through a file (a variable would lose the carriage returns).
set(tree ${WORK}/tree)
execute_process(COMMAND ${DPKG_DEB} -x ${debs} ${tree} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -x: status ${status}")
endif()
foreach(page primefilter perfectfilter)
    execute_process(COMMAND ${GZIP} -dc ${tree}/usr/share/man/man1/${page}.1.gz OUTPUT_VARIABLE text)
    if(NOT text MATCHES "\n\\.TH [A-Z]+ 1 [^\n]*\"numberfilters ${version_pattern}\"")
        message(FATAL_ERROR "the package's ${page}.1 does not name version ${VERSION}")
    endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/installed_programs.cmake)
check_installed_programs(${tree}/usr/bin "" ${WORK})
