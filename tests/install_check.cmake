# Installs the build tree into a fresh prefix and checks what lands there:
# exactly the two programs and their two manual pages (and, where DEBIAN_DOCS
# is set, the Debian package's copyright file and a changelog whose latest
# entry is this version), and programs that run (through EMULATOR, a command
# with its arguments, when they are built for another processor). Where
# HARDENED is set (Linux), the programs are also linked to resolve every
# relocation at start-up (readelf -d shows BIND_NOW), and a second, stripped
# install into PREFIX_stripped has neither a symbol table nor the sections
# Debian strips (.comment, .note), and runs as well. With AS_NEEDED (the
# linker's --as-needed), neither program loads libstdc++.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... -DGZIP=... -DDEBIAN_DOCS=ON|OFF [-DEMULATOR=...]
#         [-DHARDENED=ON -DREADELF=... [-DAS_NEEDED=ON]] -P install_check.cmake
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
set(expected bin/perfectfilter bin/primefilter share/man/man1/perfectfilter.1.gz share/man/man1/primefilter.1.gz)
if(DEBIAN_DOCS)
    list(APPEND expected share/doc/numberfilters/changelog.gz share/doc/numberfilters/copyright)
    list(SORT expected)
endif()
if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "installed: ${installed}\nexpected: ${expected}")
endif()

foreach(page primefilter perfectfilter)
    execute_process(COMMAND ${GZIP} -dc ${PREFIX}/share/man/man1/${page}.1.gz OUTPUT_VARIABLE text)
    if(NOT text MATCHES "numberfilters ${VERSION}")
        message(FATAL_ERROR "${page}.1 does not name version ${VERSION}")
    endif()
endforeach()
if(DEBIAN_DOCS)
    execute_process(COMMAND ${GZIP} -dc ${PREFIX}/share/doc/numberfilters/changelog.gz OUTPUT_VARIABLE text)
    string(REPLACE "." "\\." version_pattern "${VERSION}")
    if(NOT text MATCHES "^numberfilters \\(${version_pattern}\\) ")
        message(FATAL_ERROR "the changelog's latest entry is not version ${VERSION}")
    endif()
endif()

set(trees ${PREFIX})
if(HARDENED)
    if(NOT READELF)
        message(FATAL_ERROR "readelf not found: the hardening checks need it (Debian: binutils)")
    endif()
    set(stripped ${PREFIX}_stripped)
    file(REMOVE_RECURSE ${stripped})
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stripped} --strip
        RESULT_VARIABLE status OUTPUT_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cmake --install --strip failed: ${status}")
    endif()
    list(APPEND trees ${stripped})
    foreach(program primefilter perfectfilter)
        execute_process(COMMAND ${READELF} -d ${PREFIX}/bin/${program} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
        if(NOT status EQUAL 0 OR NOT dynamic MATCHES "\\(FLAGS\\)[ \t]+BIND_NOW|\\(FLAGS_1\\)[^\n]* NOW")
            message(FATAL_ERROR "installed ${program} is not linked with BIND_NOW (readelf status ${status}):\n${dynamic}")
        endif()
        # And they load no C++ run-time library, as they use none
        # (where the linker links only what is needed: AS_NEEDED).
        if(AS_NEEDED AND dynamic MATCHES "\\(NEEDED\\)[^\n]*\\[libstdc\\+\\+")
            message(FATAL_ERROR "installed ${program} loads the C++ run-time library:\n${dynamic}")
        endif()
        execute_process(COMMAND ${READELF} -S -W ${stripped}/bin/${program} OUTPUT_VARIABLE sections RESULT_VARIABLE status)
        if(NOT status EQUAL 0 OR NOT sections MATCHES "\\] \\.text " OR sections MATCHES "\\] \\.(comment|note|symtab) ")
            message(FATAL_ERROR "stripped ${program} (readelf status ${status}):\n${sections}")
        endif()
    endforeach()
endif()

# The installed programs run from there. Their output is compared byte for
# byte, through a file: an output variable would lose the carriage returns.
include(${CMAKE_CURRENT_LIST_DIR}/installed_programs.cmake)
foreach(tree ${trees})
    check_installed_programs(${tree}/bin "${emulator}" ${PREFIX})
endforeach()
