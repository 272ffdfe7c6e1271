// The cookbook program. It runs every program of the table (or those named
// on the command line) through the Xbase++ interpreter on the stand-in
// runtime with csx.dll, and holds what each printed against what the same
// Win32 calls give C. With --docs PATH... it checks instead that every
// ```xbase block there is the text of a program the tests run, and with
// --architecture PAGE that every file and function the page's tables name
// exists where they say. Exits nonzero on any mismatch.
//
//   csx_cookbook --root SOURCE --interpreter EXE [NAME...]
//   csx_cookbook --root PACKAGE --interpreter EXE --quoted
//                                   (the programs the docs quote, which the
//                                   release package ships: run from there)
//   csx_cookbook --root SOURCE [--docs PATH... [--program PATH...]] [--architecture PAGE...]
//   csx_cookbook --table NAME...    (fails unless the names are the table's, in order)
#include <cstdio>
#include <string>
#include <vector>

#include "cookbook/app.h"
#include "cookbook/architecture_check.h"
#include "cookbook/docs_check.h"
#include "cookbook/recipes.h"
#include "prg/builtins.h"

namespace {

struct Options {
    std::string root = ".", interpreter;
    std::vector<std::string> names, docs, extra, architecture;
    bool table = false, quoted = false;
};

Options options(int argc, char** argv) {
    Options o;
    std::vector<std::string>* list = &o.names;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--root" || a == "--interpreter") && i + 1 < argc)
            (a == "--root" ? o.root : o.interpreter) = argv[++i];
        else if (a == "--docs")
            list = &o.docs;
        else if (a == "--program")
            list = &o.extra;
        else if (a == "--architecture")
            list = &o.architecture;
        else if (a == "--table")
            o.table = true;
        else if (a == "--quoted")
            o.quoted = true;
        else
            list->push_back(a);
    }
    return o;
}

int docsCheck(const Options& o) {
    cookbook::DocsCheck check{o.root, o.docs, o.extra, {}, {}};
    for (const prg::Builtin& b : prg::standardFunctions())
        check.functions.push_back(b.name);
    for (const cookbook::Program& p : cookbook::programs()) {
        check.run.push_back(p.path);
        if (p.quoted && o.extra.empty())
            check.shown.push_back(p.path);
    }
    bool passed = o.docs.empty() || cookbook::checkDocs(check) == 0;
    for (const std::string& page : o.architecture)
        passed = cookbook::checkArchitecture(o.root, page) == 0 && passed;
    return passed ? 0 : 1;
}

// The run an oracle calls: the program's output shown as it came.
cookbook::Output shownRun(const Options& o, const cookbook::Program& p) {
    cookbook::Output out = cookbook::runProgram(o.interpreter, o.root + "/" + p.path);
    if (!out.started)
        app::note("cannot start " + out.command);
    for (const std::string& line : out.lines)
        std::printf("      | %s\n", line.c_str());
    // As it came, at the start of a line, for the test script to read.
    std::fputs(out.errors.c_str(), stderr);
    if (out.status != 0)
        app::note("exit status " + std::to_string(out.status));
    return out;
}

// The build runs one test per program: its list must be the table.
int tableCheck(const Options& o) {
    std::vector<std::string> table;
    for (const cookbook::Program& p : cookbook::programs())
        table.push_back(p.name);
    if (table == o.names)
        return 0;
    std::printf("the tests run other programs than the table lists; the table:");
    for (const std::string& name : table)
        std::printf(" %s", name.c_str());
    std::printf("\n");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    Options o = options(argc, argv);
    if (o.table)
        return tableCheck(o);
    if (!o.docs.empty() || !o.architecture.empty())
        return docsCheck(o);
    std::printf("csx cookbook: every program run by the interpreter on the stand-in Xbase++ "
                "runtime (XPPRT1.dll built from standin/), not on Xbase++ itself\n");
    std::vector<const cookbook::Program*> chosen;
    for (const std::string& name : o.names) {
        const cookbook::Program* p = cookbook::findProgram(name);
        if (!p) {
            std::printf("no program named %s\n", name.c_str());
            return 2;
        }
        chosen.push_back(p);
    }
    if (chosen.empty())
        for (const cookbook::Program& p : cookbook::programs())
            if (p.quoted || !o.quoted)
                chosen.push_back(&p);
    int passed = 0;
    for (const cookbook::Program* p : chosen) {
        app::section(std::string(p->name) + " (" + p->path + ")");
        int before = app::failures();
        p->oracle([&] { return shownRun(o, *p); });
        passed += app::failures() == before ? 1 : 0;
    }
    std::printf("\n%d of %u programs printed what C gives\n", passed,
                static_cast<unsigned>(chosen.size()));
    if (app::failures())
        std::printf("FAILED: %d check(s)\n", app::failures());
    return app::failures() ? 1 : 0;
}
