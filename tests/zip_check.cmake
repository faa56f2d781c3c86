# Makes the Windows zip with CPack and checks what it holds: exactly the two
# programs, the README for Windows and the licence, and where MANUAL_TEXT is
# set the two manual pages as text, in one folder; texts of printable ASCII
# with CR LF line ends and lines of at most 80 columns (the README naming
# VERSION, the manual pages rendered in their Windows form, not their
# sources), that say how values past 2^31 - 1 wrap and show no Unix shell
# (no "$ " prompt, printf, seq, wc, SIGPIPE's default, { ...; } groups or
# factor(1)); and programs that run there.
#   cmake -DBUILD_DIR=... -DCPACK=... -DUNPACKED=... -DEMULATOR=... -DVERSION=... -DMANUAL_TEXT=ON|OFF
#         -P zip_check.cmake
file(REMOVE_RECURSE ${UNPACKED})
file(MAKE_DIRECTORY ${UNPACKED})
execute_process(COMMAND ${CPACK} -G ZIP -B ${UNPACKED}/package WORKING_DIRECTORY ${BUILD_DIR}
    RESULT_VARIABLE status OUTPUT_QUIET)
file(GLOB zips ${UNPACKED}/package/*.zip)
list(LENGTH zips count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack -G ZIP: status ${status}, made: ${zips}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zips} WORKING_DIRECTORY ${UNPACKED}
    RESULT_VARIABLE status)
file(GLOB_RECURSE unpacked RELATIVE ${UNPACKED} ${UNPACKED}/*)
list(FILTER unpacked EXCLUDE REGEX "^package/")
list(SORT unpacked)
get_filename_component(folder ${zips} NAME_WLE)
set(texts LICENSE.txt README.txt)
if(MANUAL_TEXT)
    list(APPEND texts perfectfilter.txt primefilter.txt)
endif()
set(expected ${texts} perfectfilter.exe primefilter.exe)
list(SORT expected)
list(TRANSFORM expected PREPEND ${folder}/)
if(NOT status EQUAL 0 OR NOT unpacked STREQUAL expected)
    message(FATAL_ERROR "the zip holds: ${unpacked}\nexpected: ${expected}")
endif()

# What each text must hold, beyond printable ASCII in CR LF lines.
string(REPLACE "." "\\." version_pattern "${VERSION}")
set(README.txt_pattern "numberfilters ${version_pattern}, for 64-bit Windows.*past 2\\^31 - 1 \\(2147483647\\) wrap.*Ctrl-Z.*byte-order mark.*Exit status")
set(LICENSE.txt_pattern "^MIT License")
set(primefilter.txt_pattern "^PRIMEFILTER\\(1\\) .*\nNAME\n +primefilter - .*past +2\\^31 +- +1.*\nEXIT STATUS\n.*\n +C:\\\\> primefilter\n.*numberfilters ${version_pattern}")
set(perfectfilter.txt_pattern "^PERFECTFILTER\\(1\\) .*\nNAME\n +perfectfilter - .*past +2\\^31 +- +1.*\nEXIT STATUS\n.*\n +C:\\\\> perfectfilter\n.*numberfilters ${version_pattern}")
# What only a Unix shell runs or has.
set(unix_only "\n +\\$ |printf|(^|[^a-z])seq |(^|[^a-z])wc |SIGPIPE (at its default|is ignored)|\\{ [a-z]+; |factor\\(1\\)|Ctrl-D")
foreach(text ${texts})
    # Fails on any byte but 0x20-0x7e, CR and LF (read as hex, two digits a
    # byte), and on a CR or an LF left once every CR LF pair is taken out.
    file(READ ${UNPACKED}/${folder}/${text} bytes HEX)
    string(REGEX MATCHALL "[0-9a-f][0-9a-f]" bytes "${bytes}")
    list(JOIN bytes "," joined)
    string(REPLACE "0d,0a" "crlf" joined "${joined}")
    string(REPLACE "," ";" bytes "${joined}")
    list(FILTER bytes EXCLUDE REGEX "^([2-6][0-9a-f]|7[0-9a-e]|crlf)$")
    if(bytes)
        list(REMOVE_DUPLICATES bytes)
        message(FATAL_ERROR "${text} in the zip is not ASCII text with CR LF line ends: other bytes ${bytes}")
    endif()
    file(READ ${UNPACKED}/${folder}/${text} content)
    string(REPLACE "\r" "" content "${content}")
    if(NOT content MATCHES "${${text}_pattern}" OR content MATCHES "\n\\.[A-Z][A-Z] |\\\\f")
        message(FATAL_ERROR "${text} in the zip does not hold what it should (${${text}_pattern}):\n${content}")
    endif()
    if(content MATCHES "${unix_only}")
        message(FATAL_ERROR "${text} in the zip shows what Windows does not have: \"${CMAKE_MATCH_0}\"")
    endif()
    # One list item a line: the characters a list would split or join on
    # first made plain ones, one for one, so each line keeps its length.
    string(REGEX REPLACE "[][;]" "x" plain "${content}")
    string(REPLACE "\n" ";" lines "${plain}")
    foreach(line IN LISTS lines)
        string(LENGTH "${line}" columns)
        if(columns GREATER 80)
            message(FATAL_ERROR "${text} in the zip has a line of ${columns} columns, more than 80: ${line}")
        endif()
    endforeach()
endforeach()

# The programs run from there (through EMULATOR, a command with its
# arguments: Wine), with their bytes compared through a file.
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
file(WRITE ${UNPACKED}/input "1 6 7 28 -1\n")
foreach(case "primefilter;Prime\r\n" "perfectfilter;Perfect\r\nPerfect\r\nPerfect\r\n")
    list(GET case 0 program)
    list(GET case 1 output)
    execute_process(COMMAND ${emulator} ${UNPACKED}/${folder}/${program}.exe INPUT_FILE ${UNPACKED}/input
        OUTPUT_FILE ${UNPACKED}/output ERROR_FILE ${UNPACKED}/error RESULT_VARIABLE status)
    file(READ ${UNPACKED}/output got HEX)
    file(READ ${UNPACKED}/error err)
    string(HEX "${output}" expected_bytes)
    if(NOT status EQUAL 0 OR NOT got STREQUAL expected_bytes OR NOT err STREQUAL "")
        message(FATAL_ERROR "${program}.exe from the zip: status ${status}, output bytes ${got}, error: ${err}")
    endif()
endforeach()
