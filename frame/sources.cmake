list(APPEND CSX_SOURCES frame/entry.cpp frame/buffer.cpp frame/table.cpp)
