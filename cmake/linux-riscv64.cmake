# Cross build for 64-bit RISC-V Linux with Debian's cross compiler, run here
# under qemu-user with the target's libraries from Debian's cross packages.
set(cross_processor riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
