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

// ---- Raw values ----

struct Reading {
    const char* line;
    xh::Value got, expected;
};

void readersStep() {
    DWORD version = GetVersion();
    const char* commandLine = GetCommandLineA();
    xh::Value nVersion = app::fromC(version);
    xh::Value nCommand = app::fromC(reinterpret_cast<uintptr_t>(commandLine));
    long low = run("WORDOF", nVersion).nl();
    std::vector<Reading> readings;
    auto add = [&](const char* line, xh::Value got, xh::Value expected) {
        readings.push_back({line, std::move(got), std::move(expected)});
    };
    add("BYTEOF( nVersion )", run("BYTEOF", nVersion), num(LOBYTE(LOWORD(version))));
    add("BYTEOF( Int( WORDOF( nVersion ) / 256 ) )", run("BYTEOF", num(low / 256)),
        num(HIBYTE(LOWORD(version))));
    add("WORDOF( Int( nVersion / 65536 ) )", run("WORDOF", num(nVersion.nl() / 65536)),
        num(HIWORD(version)));
    add("STRINGOF( nCommand )", run("STRINGOF", nCommand), str(commandLine));
    add("STRINGOF( nCommand, 1 )", run("STRINGOF", nCommand, num(1)),
        str(std::string(commandLine, 1)));
    add("LOGICOF( IsWindow( 0 ) )", run("LOGICOF", app::fromC(IsWindow(nullptr))),
        app::logical(IsWindow(nullptr) != 0));
    add("BYTEOF( 300 )", run("BYTEOF", num(300)), num(300 & 0xFF));
    add("BYTEOF( -1 )", run("BYTEOF", num(-1)), num(0xFF));
    add("WORDOF( -2 )", run("WORDOF", num(-2)), num(0xFFFE));
    add("WORDOF( \"12\" )", run("WORDOF", str("12")), xh::Value());
    add("LOGICOF( 0 )", run("LOGICOF", num(0)), app::logical(false));
    add("STRINGOF( 0 )", run("STRINGOF", num(0)), str(""));
    int wrong = 0;
    for (const Reading& r : readings) {
        app::xpp(r.line, r.got);
        bool same =
            r.got.type() == r.expected.type() && app::shown(r.got) == app::shown(r.expected);
        wrong += same ? 0 : 1;
        if (!same)
            app::note("expected " + app::shown(r.expected));
    }
    check(wrong == 0, "every reading as C reads the same 32 bits (GetVersion, GetCommandLineA, "
                      "IsWindow)");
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
                            {R"xbase(
nEnv := CSDEREFERENCE( DllCall( "MSVCRT.DLL", DLL_CDECL, "__p__environ" ) )   // the array
)xbase",
                             R"xbase(
LOCAL nEnv, aEntries := {}        // a code block sees the LOCALs of its function
nEnv := CSDEREFERENCE( DllCall( "MSVCRT.DLL", DLL_CDECL, "__p__environ" ) )   // the array
CSEVALPTRARRAY( U2Bin( nEnv ), 1, {|n| AAdd( aEntries, STRINGOF( n ) ) } )
)xbase"},
                            environmentStep};

} // namespace cookbook

namespace cookbook {

const Recipe readers = {"readers",
                        "Raw values C returns",
                        R"xbase(
#include "dll.ch"
#include "csx.ch"

// DWORD GetVersion( void );     // LOBYTE( LOWORD ): major, HIBYTE( LOWORD ): minor,
//                               // HIWORD: build
// LPSTR GetCommandLineA( void );
// BOOL IsWindow( HWND hWnd );

PROCEDURE RawValues()
   LOCAL nVersion, nCommand
   nVersion := DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetVersion" )
   nCommand := DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetCommandLineA" )
   ? BYTEOF( nVersion )                              // the major version
   ? BYTEOF( Int( WORDOF( nVersion ) / 256 ) )       // the minor version
   ? WORDOF( Int( nVersion / 65536 ) )               // the build
   ? STRINGOF( nCommand )                            // the text up to its zero byte
   ? STRINGOF( nCommand, 1 )                         // exactly one byte
   ? LOGICOF( DllCall( "USER32.DLL", DLL_STDCALL, "IsWindow", 0 ) )   // -> .F.
   ? BYTEOF( 300 )                                   // -> 44
   ? BYTEOF( -1 )                                    // -> 255
   ? WORDOF( -2 )                                    // -> 65534
   ? WORDOF( "12" )                                  // -> NIL: not a number
   ? LOGICOF( 0 )                                    // -> .F.
   ? STRINGOF( 0 )                                   // -> "": address 0
RETURN
)xbase",
                        {R"xbase(
? STRINGOF( nCommand )                            // the text up to its zero byte
? STRINGOF( nCommand, 1 )                         // exactly one byte
)xbase",
                         R"xbase(
? BYTEOF( nVersion )                              // the major version
? BYTEOF( 300 )                                   // -> 44
? BYTEOF( -1 )                                    // -> 255
)xbase",
                         R"xbase(
? WORDOF( Int( nVersion / 65536 ) )               // the build
? WORDOF( -2 )                                    // -> 65534
? WORDOF( "12" )                                  // -> NIL: not a number
)xbase",
                         R"xbase(
? LOGICOF( DllCall( "USER32.DLL", DLL_STDCALL, "IsWindow", 0 ) )   // -> .F.
? LOGICOF( 0 )                                    // -> .F.
)xbase"},
                        readersStep};

} // namespace cookbook
