# Cross build for aarch64 Linux with Debian's cross compiler, run here under
# qemu-user with the target's libraries from Debian's cross packages.
set(cross_processor aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
