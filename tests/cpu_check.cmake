# Runs both programs on emulated processors (qemu-x86_64 -cpu) and checks
# that each gives the same bytes and status as on this one: without AVX2,
# with AVX2 but no FMA (the wheel's vectors need both), and with both.
#   cmake -DQEMU=... -DPRIMEFILTER=... -DPERFECTFILTER=... -DWORK=... -P cpu_check.cmake
file(MAKE_DIRECTORY ${WORK})
# Numbers that take the wheel through both of its precisions: the largest
# primes below 2^31, products of two large primes, numbers rich in small
# factors, and the perfect numbers.
file(WRITE ${WORK}/input "2147483647 2147483629 2147483646 2147395600 2146654199 1000000007 999999937 \
2145398272 2095133040 1102701600 33550336 8128 496 28 6 1 1073676289 536870909 4294967291 -1\n")
set(models "Nehalem" "Haswell,-fma" "Haswell")
foreach(program ${PRIMEFILTER} ${PERFECTFILTER})
    execute_process(COMMAND ${program} INPUT_FILE ${WORK}/input OUTPUT_FILE ${WORK}/native RESULT_VARIABLE status)
    file(READ ${WORK}/native native HEX)
    if(NOT status EQUAL 0 OR native STREQUAL "")
        message(FATAL_ERROR "${program} natively: status ${status}, output ${native}")
    endif()
    foreach(model ${models})
        execute_process(COMMAND ${QEMU} -cpu ${model} ${program} INPUT_FILE ${WORK}/input
            OUTPUT_FILE ${WORK}/emulated ERROR_QUIET RESULT_VARIABLE status)
        file(READ ${WORK}/emulated emulated HEX)
        if(NOT status EQUAL 0 OR NOT emulated STREQUAL native)
            message(FATAL_ERROR "${program} on ${model}: status ${status}, output ${emulated}, natively ${native}")
        endif()
    endforeach()
endforeach()
