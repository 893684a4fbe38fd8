# Cross build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64). Only the portable
# core builds this way:
#   cmake -B build/windows -G Ninja -DZARVEX_CORE_ONLY=ON \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
# The test programs run through ZARVEX_WINE (found as wine64 or wine when not given), so CTest
# and the test discovery can start them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZARVEX_MINGW_TRIPLE x86_64-w64-mingw32)

# The posix thread model: the win32 one of GCC 12 has no std::thread or std::mutex.
find_program(CMAKE_C_COMPILER NAMES ${ZARVEX_MINGW_TRIPLE}-gcc-posix ${ZARVEX_MINGW_TRIPLE}-gcc
             REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${ZARVEX_MINGW_TRIPLE}-g++-posix ${ZARVEX_MINGW_TRIPLE}-g++
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZARVEX_MINGW_TRIPLE}-windres)

# Libraries and headers come from the target's own root, programs from the build machine.
get_filename_component(zarvex_mingw_bin ${CMAKE_CXX_COMPILER} DIRECTORY)
get_filename_component(zarvex_mingw_prefix ${zarvex_mingw_bin} DIRECTORY)
set(CMAKE_FIND_ROOT_PATH ${zarvex_mingw_prefix}/${ZARVEX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Statically linked, the programs need no MinGW runtime DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# zlib (Debian: libz-mingw-w64-dev) from its static archive too, not its DLL's import library.
set(ZLIB_USE_STATIC_LIBS ON)

find_program(ZARVEX_WINE NAMES wine64 wine)
if(ZARVEX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZARVEX_WINE})
endif()
