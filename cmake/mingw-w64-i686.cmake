# Cross-compiling for 32-bit Windows (i686) with Debian's MinGW-w64 (g++-mingw-w64-i686-posix):
# the programs that ship. A 32-bit program runs on every Windows PC, 32-bit and 64-bit alike.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(quiz_mingw_prefix i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
