# Cross build for 32-bit x86 Linux (i686) with Debian's cross compiler and
# the target's libraries from Debian's cross packages.
#
# On an x86-64 processor whose kernel runs 32-bit programs (Debian's does),
# what is built runs on the processor itself, in 32-bit mode, through the
# target's own dynamic loader and libraries: as on a 32-bit x86 system.
# qemu-i386 (Debian's 7.2) is no way to run them here: a process that
# starts a thread, or forks, while an interval timer's signals come spins
# and never goes on, as a ten-line program with setitimer and std::thread
# shows (qemu-arm and the others run it); the tests of interrupted calls
# and the end-to-end tests' harness do just that. Elsewhere qemu-i386 runs
# them, without those tests (tests/CMakeLists.txt).
set(cross_processor i686)
set(cross_qemu i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
set(i686_loader /usr/${cross_triple}/lib/ld-linux.so.2)
if(CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND EXISTS ${i686_loader})
    execute_process(COMMAND ${i686_loader} --help RESULT_VARIABLE i686_loader_status OUTPUT_QUIET ERROR_QUIET)
    if(i686_loader_status EQUAL 0)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${i686_loader} --library-path /usr/${cross_triple}/lib)
    endif()
endif()
