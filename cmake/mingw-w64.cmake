# What both Windows toolchain files share: Debian's MinGW-w64 GCC for the triplet that the
# including file sets in quiz_mingw_prefix, the variant with POSIX threads
# (g++-mingw-w64-<arch>-posix). Everything is linked statically, so the programs need no DLL
# beside them: they import only system DLLs, and the C runtime is msvcrt, which every Windows
# from 7 on has (the Universal CRT is missing on an unupdated Windows 7).

set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${quiz_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${quiz_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${quiz_mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${quiz_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib's static library, not the import library of its DLL beside it.
set(ZLIB_USE_STATIC_LIBS ON)

# No link time in the executables' headers, so that the same sources give the same programs; the
# header says Windows 7 (6.1) is the oldest system and subsystem the programs run on.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -Wl,--no-insert-timestamp -Wl,--major-os-version,6,--minor-os-version,1 -Wl,--major-subsystem-version,6,--minor-subsystem-version,1")
