# Run at install time: writes SHA256SUMS into CSX_SUMS_DIR of the installed
# tree, one line per file below it in the form `sha256sum -c` reads, paths
# relative to that folder and sorted.
get_filename_component(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${CSX_SUMS_DIR}" ABSOLUTE)
file(GLOB_RECURSE files RELATIVE ${root} ${root}/*)
list(REMOVE_ITEM files SHA256SUMS)
list(SORT files)
set(sums "")
foreach(file IN LISTS files)
  file(SHA256 ${root}/${file} sum)
  string(APPEND sums "${sum}  ${file}\n")
endforeach()
file(WRITE ${root}/SHA256SUMS "${sums}")
message(STATUS "Checksums: ${root}/SHA256SUMS")
