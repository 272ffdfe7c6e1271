# Run after the release link: copies the linker's map IN to OUT with the
# build tree's path written as "build" and the source tree's as ".", as the
# compiler is told to, so the map holds no path of the build machine. A path
# is replaced only as a whole path: where a line or a word starts with it and
# a "/" follows ("/csx" is not in "CMakeFiles/csx.dir").
file(READ ${IN} map)
foreach(pair "${BINARY}=build" "${SOURCE}=.")
  string(REGEX MATCH "^(.*)=([^=]*)$" ignored "${pair}")
  set(replacement ${CMAKE_MATCH_2})
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" path "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "(^|[ \t\n(])${path}/" "\\1${replacement}/" map "${map}")
endforeach()
file(WRITE ${OUT} "${map}")
