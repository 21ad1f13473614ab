# Cross-compiling for 64-bit Windows (x86-64) with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix).
# The shipped programs are 32-bit (mingw-w64-i686.cmake); this build runs the tests under Wine's
# 64-bit loader, which starts quickly on every machine, and catches faults of pointer width.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(quiz_mingw_prefix x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
