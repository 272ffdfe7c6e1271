list(APPEND CSX_SOURCES memory/truncate.cpp memory/readers.cpp memory/pointers.cpp)
