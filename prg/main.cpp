// prg.exe [-I folder]... FILE.prg [arguments]: runs an Xbase++ program on
// the stand-in runtime. The project's include folders are searched after
// the program's own folder and the -I folders.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <iostream>

#include "prg/faults.h"
#include "prg/run.h"

namespace {

int usage() {
    std::cerr << "usage: prg [-I folder]... FILE.prg [arguments]" << std::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Output goes out byte for byte: ? writes CR LF itself.
    _setmode(_fileno(stdout), _O_BINARY);
    prg::reportUnhandledFaults();
    prg::Options options;
    int i = 1;
    for (; i + 1 < argc && std::strcmp(argv[i], "-I") == 0; i += 2)
        options.includeDirs.push_back(argv[i + 1]);
    if (i >= argc)
        return usage();
    for (const char* dir : {PRG_INCLUDE_DIRS})
        options.includeDirs.push_back(dir);
    options.file = argv[i];
    options.args.assign(argv + i + 1, argv + argc);
    return prg::runFile(options, std::cout, std::cerr);
}
