// The architecture page's check: every file and function the tables of
// docs/architecture.md name exists where the row says. A table's columns are
// known by their headings:
//   room               the row's folder, `name/`; bare file names of the row
//                      are in it
//   file, files, folder, where
//                      `path`, `path/`, `name.*` (a module: at least one
//                      file of that name) or, beside a room, `name.ext`
//   function, functions
//                      `name` or `csx::name`: each is defined (or declared
//                      with its type) in one of the row's files
// Other columns, and text outside backquotes, are the reader's. A function
// renamed without the page following fails here, naming the page's line and
// the name.
#ifndef CSX_COOKBOOK_ARCHITECTURE_CHECK_H
#define CSX_COOKBOOK_ARCHITECTURE_CHECK_H

#include <string>

namespace cookbook {

// Prints every failure as "PAGE:LINE: what"; returns how many there were,
// or -1 when the page cannot be read.
int checkArchitecture(const std::string& root, const std::string& page);

} // namespace cookbook

#endif
