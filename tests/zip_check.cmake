# Makes the Windows zip with CPack and checks what it holds: exactly the two
# programs and the README, in one folder. (The end-to-end tests run the
# programs it packs.)
#   cmake -DBUILD_DIR=... -DCPACK=... -DUNPACKED=... -P zip_check.cmake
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
set(expected ${folder}/README.md ${folder}/perfectfilter.exe ${folder}/primefilter.exe)
if(NOT status EQUAL 0 OR NOT unpacked STREQUAL expected)
    message(FATAL_ERROR "the zip holds: ${unpacked}\nexpected: ${expected}")
endif()
