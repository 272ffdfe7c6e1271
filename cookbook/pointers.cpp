// Recipes for raw memory: a zero-terminated pointer array.
#include <windows.h>

#include <string>
#include <vector>

#include "cookbook/step.h"

namespace cookbook {

namespace {

void environmentStep() {
    auto crtEnviron = app::dllFunction<char***(__cdecl*)()>("msvcrt.dll", "__p__environ");
    auto crtPutenv = app::dllFunction<int(__cdecl*)(const char*)>("msvcrt.dll", "_putenv");
    if (!check(crtEnviron && crtPutenv, "msvcrt.dll has __p__environ and _putenv"))
        return;
    crtPutenv("CSX_COOKBOOK=csx");
    xh::Value nVar = app::fromC(reinterpret_cast<uintptr_t>(crtEnviron()));
    xh::Value nEnv = run("CSDEREFERENCE", nVar);
    uint32_t raw = static_cast<uint32_t>(app::address(nEnv));
    xh::Value cEnv = str(std::string(reinterpret_cast<const char*>(&raw), 4)); // U2Bin( nEnv )
    std::vector<std::string> entries;
    xh::Function collect([&](XppParamList list) {
        xh::Value n(__conParam(list, 1, nullptr));
        entries.push_back(run("STRINGOF", n).bytes());
        __ret(list);
    });
    xh::Value nCount = run("CSEVALPTRARRAY", cEnv, num(1), collect.block());
    std::vector<std::string> inC;
    for (char** e = *crtEnviron(); *e; ++e)
        inC.push_back(*e);
    bool ours = false;
    for (const std::string& e : entries)
        ours = ours || e == "CSX_COOKBOOK=csx";
    // Only the count is shown: the entries are the user's business.
    app::note("Len( Environment() ) -> " + app::shown(static_cast<double>(entries.size())) +
              ", CSX_COOKBOOK=csx among them: " + (ours ? ".T." : ".F."));
    check(app::address(nEnv) == reinterpret_cast<uintptr_t>(*crtEnviron()),
          "CSDEREFERENCE read the array's address, as C reads _environ");
    check(ours && entries == inC && nCount.nd() == static_cast<double>(inC.size()),
          "every entry, in order, as C walks the array; CSEVALPTRARRAY counted them");
}

} // namespace

const Recipe environment = {"environment",
                            "A zero-terminated pointer array",
                            R"xbase(
#include "dll.ch"
#include "csx.ch"

// extern char **_environ;          // "NAME=value" strings, then a NULL pointer
// char ***__p__environ( void );    // in msvcrt.dll: the address of _environ

FUNCTION Environment()
   LOCAL nEnv, aEntries := {}        // a code block sees the LOCALs of its function
   nEnv := CSDEREFERENCE( DllCall( "MSVCRT.DLL", DLL_CDECL, "__p__environ" ) )   // the array
   CSEVALPTRARRAY( U2Bin( nEnv ), 1, {|n| AAdd( aEntries, STRINGOF( n ) ) } )
RETURN aEntries
)xbase",
                            {},
                            environmentStep};

} // namespace cookbook
