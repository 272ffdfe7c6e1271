/*
 * Runs a program text through the interpreter in process, by way of a temporary file, and returns
 * its status, output and error text. The file name depends only on the process, so runs within one
 * process must not overlap.
 */
#include "cases.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "prg/run.h"

namespace prgtest {

namespace {

std::string tempFile() {
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    return std::string(folder) + "csx_prg_case_" + std::to_string(GetCurrentProcessId()) + ".prg";
}

std::string unixLines(const std::string& s, bool& bare) {
    std::string out;
    bare = false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            continue;
        // Tests the input rather than out, where the CR is already gone: "a\r\nb\n" becomes
        // "a\nb\n" and sets bare for the second LF.
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r'))
            bare = true;
        out += s[i];
    }
    return out;
}

} // namespace

Outcome runText(const std::string& text, const std::vector<std::string>& args, std::string* file) {
    std::string path = tempFile();
    std::ofstream(path, std::ios::binary) << text;
    prg::Options options;
    options.file = path;
    options.includeDirs = {PRG_INCLUDE_DIRS};
    options.args = args;
    std::ostringstream out, err;
    Outcome o{};
    o.status = prg::runFile(options, out, err);
    o.out = unixLines(out.str(), o.bareNewline);
    o.err = err.str();
    DeleteFileA(path.c_str());
    if (file)
        *file = path;
    return o;
}

} // namespace prgtest
