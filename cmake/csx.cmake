# csx.dll is built from an object library, so tests can link the library's own
# objects and call its internals directly.
set(CSX_SOURCES
    frame/entry.cpp frame/buffer.cpp frame/table.cpp
    structs/descriptor.cpp structs/csinit.cpp structs/csstruct.cpp structs/csextract.cpp
    memory/truncate.cpp memory/readers.cpp memory/pointers.cpp
    callbacks/cscallback.cpp callbacks/trampolines.cpp)
list(TRANSFORM CSX_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)

add_library(csx_objects OBJECT ${CSX_SOURCES})
target_include_directories(csx_objects PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(csx_objects PUBLIC xpprt1_import)
# Plain C++: nothing that drags in the C++ library's threading runtime.
target_compile_options(csx_objects PRIVATE -fno-exceptions -fno-rtti)

add_library(csx SHARED $<TARGET_OBJECTS:csx_objects> ${CMAKE_SOURCE_DIR}/frame/csx.def)
set_target_properties(csx PROPERTIES PREFIX "" OUTPUT_NAME csx)
target_link_libraries(csx PRIVATE xpprt1_import)
target_link_options(csx PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--enable-stdcall-fixup)
