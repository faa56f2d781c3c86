# Runs both programs on emulated processors (qemu-x86_64 -cpu) and checks
# that each gives the same bytes and status as on this one, and that each
# processor takes the vector paths it should: without SSSE3 (core2duo
# without it, where the 128-bit reader goes without its fixed stride), without
# SSE4.1 (core2duo, which the 128-bit batched division needs), without AVX
# (Nehalem), with AVX but not AVX2 (SandyBridge), with AVX, FMA and BMI1
# but not AVX2 (a path that asked for AVX where it needs AVX2 would be taken
# there, and die), with AVX2 but no FMA (the wheel's vectors need both; the
# batched trial division's and the small counts' need AVX2 only, the window
# reader's AVX2 and BMI1), with AVX2 and FMA but no BMI1, with AVX2 but no POPCNT (which every
# AVX2 form is compiled for, so none may be taken), the same without FMA and
# BMI too, and with all of them. qemu runs no AVX-512, so the AVX-512 paths
# are tested natively only, or in the build with emulated AVX-512
# (EMULATED_AVX512 ON), which takes them wherever AVX2, FMA, BMI1 and POPCNT
# are (here Haswell). A build whose widths are capped (MAX_VECTOR_BITS 128:
# no AVX2 path; 0: only the portable code) takes only the paths its cap
# allows.
#   cmake -DQEMU=... -DPRIMEFILTER=... -DPERFECTFILTER=... -DREPORT=... -DMAX_VECTOR_BITS=512|256|128|0
#         [-DEMULATED_AVX512=ON] -DWORK=... -P cpu_check.cmake
file(MAKE_DIRECTORY ${WORK})
# Numbers that take the wheel through both of its precisions: the largest
# primes below 2^31, products of two large primes, numbers rich in small
# factors, and the perfect numbers; and then enough plain numbers, short and
# long, for the window reader and the batched counts, and short ones alone,
# with every line end the fixed-stride readers take.
set(numbers "2147483647 2147483629 2147483646 2147395600 2146654199 1000000007 999999937 \
2145398272 2095133040 1102701600 33550336 8128 496 28 6 1 1073676289 536870909")
foreach(i RANGE 1 300)
    math(EXPR small "(${i} * 7919) % 1400")
    math(EXPR large "2147483647 - ${i} * 2")
    string(APPEND numbers "\n${small}\n${large}\r\n${i}")
endforeach()
set(line_ends " " "\n" "\r\n")
foreach(i RANGE 1 900)
    math(EXPR short "(${i} * 7919) % 10000")
    math(EXPR kind "${i} % 3")
    list(GET line_ends ${kind} line_end)
    string(APPEND numbers "${line_end}${short}")
endforeach()
file(WRITE ${WORK}/input "${numbers} 4294967291 -1\n")
set(haswell "wheel_divisor 256 avx2_fma wheel_batch 256 avx2 small_counts 256 avx2 first_check 256 avx2 reader 256 avx2 split 256 avx2")
if(EMULATED_AVX512)
    set(haswell "wheel_divisor 256 avx2_fma wheel_batch 512 avx512 small_counts 512 avx512 first_check 512 avx512 reader 512 avx512 split 512 avx512")
endif()
# model | the paths it must take | at MAX_VECTOR_BITS 128 (at 0: portable)
set(no_ssse3 "wheel_divisor 0 portable wheel_batch 0 portable small_counts 128 sse2 first_check 0 portable reader 128 sse2 split 0 portable")
set(no_sse41 "wheel_divisor 0 portable wheel_batch 0 portable small_counts 128 sse2 first_check 0 portable reader 128 ssse3 split 0 portable")
set(sse41 "wheel_divisor 0 portable wheel_batch 128 sse4.1 small_counts 128 sse2 first_check 128 sse4.1 reader 128 ssse3 split 128 sse4.1")
set(models
    "core2duo,-ssse3|${no_ssse3}|${no_ssse3}"
    "core2duo|${no_sse41}|${no_sse41}"
    "Nehalem|${sse41}|${sse41}"
    "SandyBridge|${sse41}|${sse41}"
    "Haswell,-avx2|${sse41}|${sse41}"
    "Haswell,-fma|wheel_divisor 0 portable wheel_batch 256 avx2 small_counts 256 avx2 first_check 256 avx2 reader 256 avx2 split 256 avx2|${sse41}"
    "Haswell,-bmi1,-bmi2|wheel_divisor 256 avx2_fma wheel_batch 256 avx2 small_counts 256 avx2 first_check 256 avx2 reader 128 ssse3 split 256 avx2|${sse41}"
    "Haswell,-popcnt|${sse41}|${sse41}"
    "Haswell,-fma,-popcnt,-bmi1,-bmi2|${sse41}|${sse41}"
    "Haswell|${haswell}|${sse41}")
foreach(entry ${models})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 model)
    list(GET parts 1 expected)
    if(MAX_VECTOR_BITS EQUAL 0)
        set(expected "wheel_divisor 0 portable wheel_batch 0 portable small_counts 0 portable first_check 0 portable reader 0 portable split 0 portable")
    elseif(MAX_VECTOR_BITS EQUAL 128)
        list(GET parts 2 expected)
    endif()
    execute_process(COMMAND ${QEMU} -cpu ${model} ${REPORT} OUTPUT_VARIABLE paths ERROR_QUIET RESULT_VARIABLE status)
    string(STRIP "${paths}" paths)
    if(NOT status EQUAL 0 OR NOT paths STREQUAL expected)
        message(FATAL_ERROR "on ${model}: status ${status}, paths '${paths}', expected '${expected}'")
    endif()
endforeach()
foreach(program ${PRIMEFILTER} ${PERFECTFILTER})
    execute_process(COMMAND ${program} INPUT_FILE ${WORK}/input OUTPUT_FILE ${WORK}/native RESULT_VARIABLE status)
    file(READ ${WORK}/native native HEX)
    if(NOT status EQUAL 0 OR native STREQUAL "")
        message(FATAL_ERROR "${program} natively: status ${status}, output ${native}")
    endif()
    foreach(entry ${models})
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 model)
        execute_process(COMMAND ${QEMU} -cpu ${model} ${program} INPUT_FILE ${WORK}/input
            OUTPUT_FILE ${WORK}/emulated ERROR_QUIET RESULT_VARIABLE status)
        file(READ ${WORK}/emulated emulated HEX)
        if(NOT status EQUAL 0 OR NOT emulated STREQUAL native)
            message(FATAL_ERROR "${program} on ${model}: status ${status}, output ${emulated}, natively ${native}")
        endif()
    endforeach()
endforeach()
