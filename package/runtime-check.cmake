# Run after csx.dll is linked: writes the runtime check program OUT from
# runtime-check.prg.in, with the functions csx.dll (DLL) imports from
# XPPRT1.dll as its import table lists them (read by OBJDUMP), sorted: the
# list is the DLL's own, never typed by hand.
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE tables COMMAND_ERROR_IS_FATAL ANY)
# The runtime's block of the import table ends at the first empty line.
string(REGEX MATCH "DLL Name: XPPRT1\\.dll\n.*" block "${tables}")
string(FIND "${block}" "\n\n" end)
string(SUBSTRING "${block}" 0 ${end} block)
string(REGEX MATCHALL "[ \t]__[A-Za-z]+" names "${block}")
list(TRANSFORM names STRIP)
list(SORT names)
if(NOT names)
  message(FATAL_ERROR "${DLL} imports nothing from XPPRT1.dll")
endif()
list(TRANSFORM names REPLACE "^(__[A-Za-z]+)$" "      \"\\1\"")
list(JOIN names ", ;\n" CSX_IMPORT_LINES)
string(APPEND CSX_IMPORT_LINES " ;")
configure_file(${CMAKE_CURRENT_LIST_DIR}/runtime-check.prg.in ${OUT} @ONLY)
