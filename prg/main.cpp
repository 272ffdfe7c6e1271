// prg.exe [-I folder]... FILE.prg [arguments]: runs an Xbase++ program on
// the stand-in runtime. The project's include folders are searched after
// the program's own folder and the -I folders.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <iostream>

#include "prg/run.h"

namespace {

int usage() {
    std::cerr << "usage: prg [-I folder]... FILE.prg [arguments]" << std::endl;
    return 1;
}

// A fault no one handles ends the program as Windows ends it, with the
// exception's code as its exit status, after one line naming the faulting
// module and offset, as Windows' own report does. Returning "handled" here
// keeps Wine from starting its debugger, which can wait for ever with no one
// to answer it.
LONG WINAPI reportFault(EXCEPTION_POINTERS* e) {
    const EXCEPTION_RECORD* r = e->ExceptionRecord;
    const char* at = static_cast<const char*>(r->ExceptionAddress);
    HMODULE module = nullptr;
    char path[MAX_PATH] = "an unknown module";
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           at, &module))
        GetModuleFileNameA(module, path, sizeof path);
    const char* name = std::strrchr(path, '\\');
    unsigned long offset = static_cast<unsigned long>(at - reinterpret_cast<const char*>(module));
    std::fflush(stdout);
    std::fprintf(stderr, "prg: exception 0x%08lX at offset 0x%08lX in %s\n",
                 static_cast<unsigned long>(r->ExceptionCode), module ? offset : 0ul,
                 name ? name + 1 : path);
    std::fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

int main(int argc, char** argv) {
    // Output goes out byte for byte: ? writes CR LF itself.
    _setmode(_fileno(stdout), _O_BINARY);
    SetUnhandledExceptionFilter(reportFault);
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
