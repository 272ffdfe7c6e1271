list(APPEND CSX_SOURCES callbacks/cscallback.cpp callbacks/trampolines.cpp)
