// Running a program text in process, as scripts/run.sh runs a file.
#ifndef CSX_TESTS_PRG_CASES_H
#define CSX_TESTS_PRG_CASES_H

#include <string>
#include <vector>

namespace prgtest {

struct Outcome {
    int status;
    std::string out; // CR LF shown as \n
    std::string err;
    bool bareNewline; // a \n without its CR in the output
};

// Writes the text to a .prg file and runs it; file gets its path.
Outcome runText(const std::string& text, const std::vector<std::string>& args = {},
                std::string* file = nullptr);

} // namespace prgtest

#endif
