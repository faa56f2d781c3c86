# What the Linux cross builds share: Debian's cross compiler for the
# processor `cross_processor` names, the target's libraries from Debian's
# cross packages, and qemu-user to run what is built. Included by the
# toolchain file of each processor, which may also set `cross_triple` (the
# compilers' and libraries' prefix, <processor>-linux-gnu if not set) and
# `cross_qemu` (qemu-user's name for the processor, the processor's own if
# not set).
if(NOT DEFINED cross_triple)
    set(cross_triple ${cross_processor}-linux-gnu)
endif()
if(NOT DEFINED cross_qemu)
    set(cross_qemu ${cross_processor})
endif()
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${cross_processor})
set(CMAKE_C_COMPILER ${cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${cross_qemu} -L /usr/${cross_triple})
