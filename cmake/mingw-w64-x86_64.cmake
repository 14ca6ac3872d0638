# Cross-building for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TINTSCOPE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TINTSCOPE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TINTSCOPE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TINTSCOPE_MINGW}-windres)

# Libraries and headers for the target only; programs (pkg-config, ...) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TINTSCOPE_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthread go into each program, so it runs with no DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
