# Cross build for 32-bit Windows with the posix-thread MinGW-w64 compilers;
# the plain ones lack std::thread, which the stand-in runtime and tests use.
# Used only when building on a host that is not Windows (CMakeLists.txt picks
# it); a native MSYS2 MINGW32 build finds its compilers on the PATH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
# Compiles the DLL's version resource. CMake finds dlltool, objcopy and
# objdump itself from the compiler's prefix (CMAKE_DLLTOOL, CMAKE_OBJCOPY,
# CMAKE_OBJDUMP).
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
