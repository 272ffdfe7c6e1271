list(APPEND CSX_SOURCES structs/csinit.cpp structs/csstruct.cpp structs/csextract.cpp)
