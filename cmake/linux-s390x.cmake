# Cross build for s390x Linux, big-endian, with Debian's cross compiler, run
# here under qemu-user with the target's libraries from Debian's cross
# packages.
set(cross_processor s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
