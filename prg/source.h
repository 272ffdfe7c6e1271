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

// The one form every error is reported in.
inline std::string errorLine(const Error& e) {
    return e.at.file + "(" + std::to_string(e.at.line) + "): error: " + e.text;
}

std::string upper(std::string s);

} // namespace prg

#endif
