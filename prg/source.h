// Where a token or a node came from, and the one error every stage reports:
// FILE(LINE): error: TEXT.
#ifndef CSX_PRG_SOURCE_H
#define CSX_PRG_SOURCE_H

#include <string>

namespace prg {

struct Where {
    std::string file;
    int line = 0;
};

// A compile or run-time error; the program stops with it.
struct Error {
    Where at;
    std::string text;
};

[[noreturn]] inline void fail(const Where& at, const std::string& text) {
    throw Error{at, text};
}

// The refusal of a construct this interpreter does not run.
[[noreturn]] inline void unsupported(const Where& at, const std::string& what) {
    throw Error{at, "not supported here: " + what};
}

// The one form every error is reported in; with no line (the program
// cannot be read, or its end found something left) FILE: error: TEXT.
std::string errorLine(const Error& e);

// The text with every byte that is not printable ASCII as \xNN, so a
// message shows what the program holds and nothing reaches the terminal raw.
std::string printable(const std::string& text);

std::string upper(std::string s);

} // namespace prg

#endif
