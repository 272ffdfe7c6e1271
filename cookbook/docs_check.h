// The docs check: every ```xbase block of the Markdown files given is the
// text of a program the tests run. The line right before its fence names it:
//   <!-- program: PATH -->          the whole file (PATH from the source root)
//   <!-- program: PATH REGION -->   a region of it
// or says why it is not run: <!-- not executed: REASON -->. A region is
// marked in the program by lines `// >> REGION` and `// << REGION`, which
// may open and close it more than once; its text is its pieces, each moved
// left by its own least indentation, without any marker line. The check
// also fails on a region, or a whole program the docs show, that no block
// quotes, so a program changed without its block fails as a block edited
// by hand does. And the list of the interpreter's standard functions, the
// lines after `<!-- standard functions -->` up to a blank line or the next
// item of a Markdown list, names in
// backquotes, must be the functions of its table, no more and no fewer.
#ifndef CSX_COOKBOOK_DOCS_CHECK_H
#define CSX_COOKBOOK_DOCS_CHECK_H

#include <string>
#include <vector>

namespace cookbook {

struct DocsCheck {
    std::string root;                   // the source root the paths start from
    std::vector<std::string> docs;      // .md files, or folders of them
    std::vector<std::string> run;       // the programs the tests run
    std::vector<std::string> shown;     // of those, the ones docs/ must quote
    std::vector<std::string> functions; // the interpreter's standard functions
};

// Prints every failure with its file and line; returns how many there were,
// or -1 when a Markdown path cannot be read.
int checkDocs(const DocsCheck& check);

// The lines of a file, each without its line break (and a CR before it);
// false when it cannot be read.
bool readLines(const std::string& path, std::vector<std::string>* lines);

} // namespace cookbook

#endif
