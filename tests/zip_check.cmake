# Makes the Windows zip with CPack and checks what it holds: exactly the two
# programs, the README and the licence, in one folder, and programs that run
# there.
#   cmake -DBUILD_DIR=... -DCPACK=... -DUNPACKED=... -DEMULATOR=... -P zip_check.cmake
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
set(expected ${folder}/LICENSE ${folder}/README.md ${folder}/perfectfilter.exe ${folder}/primefilter.exe)
if(NOT status EQUAL 0 OR NOT unpacked STREQUAL expected)
    message(FATAL_ERROR "the zip holds: ${unpacked}\nexpected: ${expected}")
endif()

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
