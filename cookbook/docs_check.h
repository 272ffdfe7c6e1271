// The docs check: every ```xbase block in the Markdown files given must equal
// a text an executed recipe printed, unless the line right before its fence
// is <!-- not executed: REASON -->.
#ifndef CSX_COOKBOOK_DOCS_CHECK_H
#define CSX_COOKBOOK_DOCS_CHECK_H

#include <string>
#include <vector>

#include "cookbook/recipes.h"

namespace cookbook {

// Checks the .md files of each folder (or each file) given; prints every
// block that fails with its file, line and first differing line. Returns the
// number of failing blocks, or -1 when a path cannot be read.
int checkDocs(const std::vector<std::string>& paths, const std::vector<Printed>& printed);

} // namespace cookbook

#endif
