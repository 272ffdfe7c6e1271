# csx.dll is built from an object library, so tests can link the library's own
# objects and call its internals directly.
set(CSX_SOURCES
    frame/entry.cpp frame/table.cpp thread/buffer.cpp
    values/truncate.cpp values/exact.cpp values/strings.cpp values/sse.cpp
    structs/descriptor.cpp structs/csinit.cpp structs/csstruct.cpp structs/csaccess.cpp
    structs/csextract.cpp
    memory/readers.cpp memory/pointers.cpp
    callbacks/cscallback.cpp callbacks/trampolines.cpp)
list(TRANSFORM CSX_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)

add_library(csx_objects OBJECT ${CSX_SOURCES})
target_include_directories(csx_objects PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(csx_objects PUBLIC xpprt1_import)
# Plain C++: nothing that drags in the C++ library's threading runtime.
target_compile_options(csx_objects PRIVATE -fno-exceptions -fno-rtti)

# The version resource: the strings a user sees in the file's properties and a
# program reads with GetFileVersionInfo. The copyright line is LICENSE's.
set(CSX_FILE_DESCRIPTION "csx: ${PROJECT_DESCRIPTION}")
set(CSX_COPYRIGHT "Copyright (c) 2026 the csx developers. MIT License.")
configure_file(${CMAKE_SOURCE_DIR}/frame/version.rc.in ${CMAKE_BINARY_DIR}/version.rc @ONLY)

add_library(csx SHARED $<TARGET_OBJECTS:csx_objects> ${CMAKE_SOURCE_DIR}/frame/csx.def
                       ${CMAKE_BINARY_DIR}/version.rc)
set_target_properties(csx PROPERTIES PREFIX "" OUTPUT_NAME csx)
target_link_libraries(csx PRIVATE xpprt1_import)
target_link_options(csx PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--enable-stdcall-fixup)

# The runtime check program (shipped as runtime-check.prg): lists what a
# runtime's XPPRT1.dll lacks of the functions this csx.dll imports, which it
# takes from the DLL's import table after every link.
add_custom_command(TARGET csx POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DDLL=$<TARGET_FILE:csx>
          -DOUT=${CMAKE_BINARY_DIR}/runtime-check.prg -DPROJECT_VERSION=${PROJECT_VERSION}
          -P ${CMAKE_SOURCE_DIR}/package/runtime-check.cmake
  COMMENT "The runtime check program, from csx.dll's imports")

# The shipped file: the same bytes from every build of a commit. No time stamp
# in the PE headers, no path of the source or build tree in anything compiled
# (the build tree is mapped first, since it may lie inside the source tree);
# the debug information goes to bin/.debug/csx.dll.debug, where gdb looks for
# it through the link (name and CRC) left in csx.dll, and the linker's map of
# every function's address to bin/.debug/csx.map, with the functions local to
# a file added (the linker lists only global ones) and the paths taken out.
if(CSX_RELEASE)
  find_program(CSX_AWK NAMES gawk mawk awk REQUIRED)
  target_compile_options(csx_objects PRIVATE -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                                             -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
  target_link_options(csx PRIVATE -Wl,--no-insert-timestamp -Wl,-Map=${CMAKE_BINARY_DIR}/csx.map)
  add_custom_command(TARGET csx POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:csx>/.debug
    # objcopy stamps the time it writes a PE file unless told a date.
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
            ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:csx> .debug/csx.dll.debug
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
            ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=.debug/csx.dll.debug $<TARGET_FILE:csx>
    COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_BINARY_DIR}/csx.map -DOUT=.debug/csx.map
            -DSYMBOLS=.debug/csx.dll.debug -DNM=${CMAKE_NM} -DAWK=${CSX_AWK}
            -DSOURCE=${CMAKE_SOURCE_DIR} -DBINARY=${CMAKE_BINARY_DIR}
            -P ${CMAKE_SOURCE_DIR}/cmake/map-paths.cmake
    WORKING_DIRECTORY $<TARGET_FILE_DIR:csx>
    COMMENT "Debug information and map of csx.dll into bin/.debug/")
endif()

# The coverage build (scripts/coverage.sh): the library's own objects count
# their lines and branches, with atomic counters since the tests run threads.
# Whatever links them (csx.dll, the frame's probe, the conversion tests) takes
# gcov's runtime with them.
option(CSX_COVERAGE "Build the library's objects with gcov counters" OFF)
if(CSX_COVERAGE)
  target_compile_options(csx_objects PRIVATE --coverage -fprofile-update=atomic)
  target_link_options(csx_objects INTERFACE --coverage)
  target_link_options(csx PRIVATE --coverage)
endif()
