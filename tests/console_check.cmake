# Runs one test of a Windows test program with a console of its own. Wine
# gives a program a console when its standard input is a terminal, so the
# program runs under script, with a pseudo-terminal as standard input, and
# its output goes to a file, past the console. The test must have run and
# passed: a filter that matches nothing, or a skip, fails here.
#   cmake -DSCRIPT=... -DEMULATOR=... -DPROGRAM=... -DTEST=... -DOUTPUT=... -P console_check.cmake
if(NOT SCRIPT)
    message(FATAL_ERROR "script not found: it gives the test its pseudo-terminal (Debian: bsdutils)")
endif()

# The command line for script's shell, each word quoted.
separate_arguments(words UNIX_COMMAND "${EMULATOR}")
list(APPEND words ${PROGRAM} --gtest_filter=${TEST})
set(command)
foreach(word ${words})
    string(REPLACE "'" "'\\''" word "${word}")
    string(APPEND command "'${word}' ")
endforeach()
string(REPLACE "'" "'\\''" output "${OUTPUT}")
string(APPEND command ">'${output}' 2>&1")

file(REMOVE ${OUTPUT})
execute_process(COMMAND ${SCRIPT} -qec "${command}" /dev/null
    INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
set(got)
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} got)
endif()
message("${got}")
string(FIND "${got}" "[       OK ] ${TEST} " passed)
if(NOT status EQUAL 0 OR passed EQUAL -1)
    message(FATAL_ERROR "${TEST} with a console: status ${status}, and it did not pass")
endif()
