# Runs the installed programs of BIN_DIR (through EMULATOR, if any) on a
# short input, in WORK, and fails unless each writes its lines and ends with
# status 0: that what was installed or packaged is the programs and runs.
#   include(installed_programs.cmake) then check_installed_programs(BIN_DIR EMULATOR WORK)
function(check_installed_programs bin_dir emulator work)
    file(WRITE ${work}/input "1 6 7 28 -1\n")
    foreach(case "primefilter;Prime\r\n" "perfectfilter;Perfect\r\nPerfect\r\nPerfect\r\n")
        list(GET case 0 program)
        list(GET case 1 output)
        execute_process(COMMAND ${emulator} ${bin_dir}/${program} INPUT_FILE ${work}/input
            OUTPUT_FILE ${work}/output RESULT_VARIABLE status)
        file(READ ${work}/output got HEX)
        string(HEX "${output}" expected_bytes)
        if(NOT status EQUAL 0 OR NOT got STREQUAL expected_bytes)
            message(FATAL_ERROR "${bin_dir}/${program}: status ${status}, output bytes ${got}")
        endif()
    endforeach()
endfunction()
