# Cross-compiling the quiz for 64-bit Windows with Debian's MinGW-w64 GCC, the variant with POSIX
# threads (g++-mingw-w64-x86-64-posix). Everything is linked statically, so quiz.exe needs no DLL
# beside it: it imports only system DLLs.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(quiz_mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${quiz_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${quiz_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${quiz_mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${quiz_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No link time in the executables' headers, so that the same sources give the same quiz.exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

