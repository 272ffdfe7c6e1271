# Run after the release link: copies the linker's map IN to OUT with the
# functions local to a source file added from the debug file SYMBOLS (their
# symbols read by NM, placed by cmake/map-locals.awk run by AWK: the linker
# lists only global ones), and with the build tree's path written as "build"
# and the source tree's as ".", as the compiler is told to, so the map holds
# no path of the build machine. A path is replaced only as a whole path:
# where a line or a word starts with it and a "/" follows ("/csx" is not in
# "CMakeFiles/csx.dir").
execute_process(COMMAND ${NM} -n -C --defined-only ${SYMBOLS} OUTPUT_FILE ${OUT}.symbols
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${AWK} -f ${CMAKE_CURRENT_LIST_DIR}/map-locals.awk ${OUT}.symbols ${IN}
                OUTPUT_VARIABLE map COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${OUT}.symbols)
foreach(pair "${BINARY}=build" "${SOURCE}=.")
  string(REGEX MATCH "^(.*)=([^=]*)$" ignored "${pair}")
  set(replacement ${CMAKE_MATCH_2})
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" path "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "(^|[ \t\n(])${path}/" "\\1${replacement}/" map "${map}")
endforeach()
file(WRITE ${OUT} "${map}")
