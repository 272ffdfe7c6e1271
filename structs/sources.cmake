list(APPEND CSX_SOURCES structs/descriptor.cpp structs/csinit.cpp structs/csstruct.cpp
     structs/csextract.cpp)
