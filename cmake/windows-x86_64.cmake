# Cross build for 64-bit Windows with Debian's MinGW-w64 (the POSIX-thread
# variant, which GoogleTest needs), run here under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# GCC cannot align the stack to 32 bytes on 64-bit Windows, yet may spill
# AVX2 vectors with aligned moves: the assembler makes every vector move an
# unaligned one, which costs nothing on aligned data.
set(CMAKE_C_FLAGS_INIT -Wa,-muse-unaligned-vector-move)
set(CMAKE_CXX_FLAGS_INIT -Wa,-muse-unaligned-vector-move)
# Self-contained programs: the C++ runtime and the thread library linked in,
# so that the .exe files run with no MinGW DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# Wine, in a prefix of the build's own, quiet on standard error, without
# offering to install its browser and .NET components.
set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
set(WINE_ENVIRONMENT WINEPREFIX=${WINE_PREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
# Wine started with the address space laid out the same every time. Debian's
# wine64 has no preloader to reserve the addresses Windows fixes, and its
# loader is linked at 0x7d000000, so the kernel's randomised heap start, up to
# 1 GiB above it, now and then takes the shared user data page at 0x7ffe0000:
# Wine then ends with status 1 before the program runs (about one start in
# several thousand; the workflow starts Wine about two hundred times). Without
# randomisation the heap starts just past the loader.
set(WINE_COMMAND setarch ${CMAKE_HOST_SYSTEM_PROCESSOR} -R wine)
set(CMAKE_CROSSCOMPILING_EMULATOR env ${WINE_ENVIRONMENT} ${WINE_COMMAND})
