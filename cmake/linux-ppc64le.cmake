# Cross build for 64-bit POWER Linux, little-endian (ppc64le), with Debian's
# cross compiler, run here under qemu-user with the target's libraries from
# Debian's cross packages.
set(cross_processor ppc64le)
set(cross_triple powerpc64le-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
