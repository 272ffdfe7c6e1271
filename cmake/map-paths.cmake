# Run after the release link: copies the linker's map IN to OUT with the
# build tree's path written as "build" and the source tree's as ".", as the
# compiler is told to, so the map holds no path of the build machine.
file(READ ${IN} map)
string(REPLACE "${BINARY}" "build" map "${map}")
string(REPLACE "${SOURCE}" "." map "${map}")
file(WRITE ${OUT} "${map}")
