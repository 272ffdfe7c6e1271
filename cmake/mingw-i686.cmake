# Cross build for 32-bit Windows with the posix-thread MinGW-w64 compilers;
# the plain ones lack std::thread, which the stand-in runtime and tests use.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
find_program(CSX_DLLTOOL i686-w64-mingw32-dlltool REQUIRED)
find_program(CSX_OBJDUMP i686-w64-mingw32-objdump REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Test executables run under Wine.
# The emulator wrapper is generated into the build tree by the top-level CMakeLists.txt.
