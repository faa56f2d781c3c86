# Runs the path report (through the emulator, if any) and checks that each
# stage takes the path it must on this processor.
#   cmake -DEMULATOR=... -DREPORT=... "-DEXPECTED=..." -P path_report_check.cmake
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} ${REPORT} OUTPUT_VARIABLE paths RESULT_VARIABLE status)
string(STRIP "${paths}" paths)
if(NOT status EQUAL 0 OR NOT paths STREQUAL EXPECTED)
    message(FATAL_ERROR "status ${status}, paths '${paths}', expected '${EXPECTED}'")
endif()
