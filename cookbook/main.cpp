// The cookbook program: runs every recipe of docs/cookbook.md (or those named
// on the command line) on the stand-in Xbase++ runtime with csx.dll, each
// twin checked against the same Win32 calls made directly in C. With
// --docs PATH... it then checks that every ```xbase block there equals a text
// an executed recipe printed. Exits nonzero on any mismatch.
#include <cstdio>
#include <string>
#include <vector>

#include "cookbook/app.h"
#include "cookbook/docs_check.h"
#include "cookbook/recipes.h"

namespace {

struct Options {
    std::vector<std::string> names; // recipes to run; all when empty
    std::vector<std::string> docs;  // paths to check
};

Options options(int argc, char** argv) {
    Options o;
    bool docs = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--docs")
            docs = true;
        else
            (docs ? o.docs : o.names).push_back(a);
    }
    return o;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("csx cookbook: every recipe run on the stand-in Xbase++ runtime "
                "(XPPRT1.dll built from standin/), not on Xbase++ itself\n");
    Options o = options(argc, argv);
    std::vector<std::string> stray = cookbook::strayExcerpts();
    for (const std::string& s : stray)
        std::printf("%s\n", s.c_str());
    std::vector<const cookbook::Recipe*> chosen;
    for (const std::string& name : o.names) {
        const cookbook::Recipe* r = cookbook::findRecipe(name);
        if (!r) {
            std::printf("no recipe named %s\n", name.c_str());
            return 2;
        }
        chosen.push_back(r);
    }
    if (chosen.empty())
        for (const cookbook::Recipe& r : cookbook::recipes())
            chosen.push_back(&r);

    HMODULE csx = app::loadCsx();
    if (!csx)
        return 1;
    XhCounts before = xh::counts();
    std::vector<cookbook::Printed> printed;
    int passed = 0;
    for (const cookbook::Recipe* r : chosen)
        passed += cookbook::runRecipe(*r, &printed) ? 1 : 0;
    app::section("Nothing left behind");
    app::leftovers(before);
    app::unloadCsx(csx);
    std::printf("\n%d of %u recipes gave what C gives\n", passed,
                static_cast<unsigned>(chosen.size()));

    int docsFailing = o.docs.empty() ? 0 : cookbook::checkDocs(o.docs, printed);
    bool ok = app::failures() == 0 && stray.empty() && docsFailing == 0;
    if (!ok)
        std::printf("FAILED: %d check(s), %u stray excerpt(s), docs check %d\n", app::failures(),
                    static_cast<unsigned>(stray.size()), docsFailing);
    return ok ? 0 : 1;
}
