# Cross build for 32-bit ARM Linux (ARMv7-A, hard-float, Debian's armhf)
# with Debian's cross compiler, run here under qemu-user (qemu-arm) with the
# target's libraries from Debian's cross packages.
set(cross_processor arm)
set(cross_triple arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
