// DllCall and callbacks against real Win32, checked against the same calls
// made in C: by-reference buffers and cells, CSCALLBACK through DLL_XPPCALL,
// a callee that removes the wrong number of bytes, arguments Xbase++ does not
// pass, an error inside a callback, and callbacks on threads C starts.
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "cases.h"
#include "support/runtime_test.h"

namespace {

using prgtest::runText;

// The includes, the program's file-wide STATICs, and CSCALLBACK declared as
// docs/callbacks.md declares it, through DLL_XPPCALL.
const char* const PROLOGUE = R"(#include "dll.ch"
#include "csx.ch"

STATIC snCsx := 0
)";

const char* const WRAPPER = R"(
FUNCTION CSCALLBACK( cFunction, nCode )
RETURN DllCall( snCsx, DLL_XPPCALL, "CSCALLBACK", cFunction, nCode )
)";

std::string program(const std::string& statics, const std::string& body) {
    return PROLOGUE + statics + WRAPPER + body;
}

// The program's errors name its file; this gives the text after "(LINE): ".
std::string errorAt(const prgtest::Outcome& o, int line) {
    std::string mark = "(" + std::to_string(line) + "): error: ";
    size_t at = o.err.find(mark);
    return at == std::string::npos ? "no error at line " + std::to_string(line) + ": " + o.err
                                   : o.err.substr(at + mark.size());
}

// Lines before the body, so cases name their own lines.
int linesBefore(const std::string& statics) {
    int n = 0;
    for (char c : std::string(PROLOGUE) + statics + WRAPPER)
        n += c == '\n';
    return n;
}

class Win32 : public csxtest::RuntimeTest {};

std::vector<std::string> pages;

BOOL CALLBACK pageFound(LPSTR page) {
    pages.push_back(page);
    return TRUE;
}

TEST_F(Win32, ByReferenceBufferAndCellComeBack) {
    char name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD length = sizeof name;
    ASSERT_TRUE(GetComputerNameA(name, &length));
    prgtest::Outcome o = runText(program("", R"(
PROCEDURE Main()
   LOCAL cName := Space( 64 ), nLength := 64, cCopy := Space( 8 )
   ? DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetComputerNameA", @cName, @nLength )
   ?? "|" + Left( cName, nLength ) + "|", nLength, Len( cName )
   ? DllCall( "KERNEL32.DLL", DLL_STDCALL, "lstrlenA", "hello" ), ;
     DllCall( "KERNEL32.DLL", DLL_STDCALL, "lstrlenA", "ab" + Chr( 0 ) + "cd" )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "lstrcpyA", @cCopy, "xyz" )
   ? Len( cCopy ), Left( cCopy, 3 ), Asc( SubStr( cCopy, 4 ) ), DllCall( "USER32.DLL", DLL_STDCALL, "IsWindow", .F. )
RETURN)"));
    EXPECT_EQ("", o.err);
    char width[16];
    snprintf(width, sizeof width, "%10lu", length);
    EXPECT_EQ("\n         1|" + std::string(name, length) + "| " + width +
                  "         64\n         5          2\n         8 xyz          0          0",
              o.out);
}

// CSCALLBACK through its DLL_XPPCALL wrapper, as docs/callbacks.md declares it.
TEST_F(Win32, EnumerationCallsTheProgramBack) {
    pages.clear();
    EnumSystemCodePagesA(pageFound, CP_INSTALLED);
    ASSERT_FALSE(pages.empty());
    prgtest::Outcome o = runText(program("STATIC saPages := {}\n", R"(
PROCEDURE Main()
   LOCAL nProc
   snCsx := DllLoad( "csx.dll" )
   nProc := CSCALLBACK( "PageFound", CSX_CB_ULONG1 )
   ? DllCall( "KERNEL32.DLL", DLL_STDCALL, "EnumSystemCodePagesA", nProc, 1 ), Len( saPages )
   ?? "", saPages[ 1 ], saPages[ Len( saPages ) ]
   ? CSCALLBACK( "", CSX_CB_ULONG1 ) == nProc, DllUnload( snCsx )
RETURN

FUNCTION PageFound( nString )
   AAdd( saPages, STRINGOF( nString ) )
RETURN 1)"));
    EXPECT_EQ("", o.err);
    char count[16];
    snprintf(count, sizeof count, "%10u", static_cast<unsigned>(pages.size()));
    EXPECT_EQ("\n         1 " + std::string(count) + " " + pages.front() + " " + pages.back() +
                  "\n.F. .T.",
              o.out);
}

// docs/installing.md: the runtime cannot find a STATIC FUNCTION by name, so
// a trampoline naming one calls nothing and gives C 0.
TEST_F(Win32, StaticFunctionIsNotFoundByName) {
    prgtest::Outcome o = runText(program("STATIC snCalls := 0\n", R"(
PROCEDURE Main()
   snCsx := DllLoad( "csx.dll" )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "EnumSystemCodePagesA", CSCALLBACK( "Hidden", CSX_CB_ULONG1 ), 1 )
   ? snCalls, Hidden( 0 ), snCalls
RETURN

STATIC FUNCTION Hidden( nString )
   snCalls++
RETURN 1)"));
    EXPECT_EQ("", o.err);
    EXPECT_EQ("\n         0          1          1", o.out);
}

// The callback's error is reported at its line; C got 0, so the
// enumeration stopped after the first call.
TEST_F(Win32, ErrorInACallbackStopsAtItsLine) {
    prgtest::Outcome o = runText(program("", R"(
PROCEDURE Main()
   snCsx := DllLoad( "csx.dll" )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "EnumSystemCodePagesA", CSCALLBACK( "Broken", CSX_CB_ULONG1 ), 1 )
   ? "not reached"
RETURN

FUNCTION Broken( nString )
   ?? "called "
RETURN nString + "x")"));
    EXPECT_EQ(1, o.status);
    EXPECT_EQ("called ", o.out);
    EXPECT_EQ("wrong operand types for '+': N and C\n", errorAt(o, linesBefore("") + 10));
}

struct Mismatch {
    const char* call;
    const char* message;
};

TEST_F(Win32, WrongConventionOrCountIsDetected) {
    const Mismatch cases[] = {
        {R"(DllCall( "MSVCRT.DLL", DLL_STDCALL, "abs", -5 ))",
         "abs removed 0 bytes of arguments from the stack, but DLL_STDCALL with 1 argument(s) "
         "removes 4"},
        {R"(DllCall( "KERNEL32.DLL", DLL_CDECL, "lstrlenA", "abc" ))",
         "lstrlenA removed 4 bytes of arguments from the stack, but DLL_CDECL removes none"},
        {R"(DllCall( "KERNEL32.DLL", DLL_STDCALL, "lstrlenA", "abc", 1 ))",
         "lstrlenA removed 4 bytes of arguments from the stack, but DLL_STDCALL with 2 "
         "argument(s) removes 8"},
    };
    for (const Mismatch& c : cases) {
        prgtest::Outcome o = runText(std::string("#include \"dll.ch\"\nPROCEDURE Main()\n   ? ") +
                                     c.call + "\n   ? \"not reached\"\nRETURN");
        EXPECT_EQ(1, o.status) << c.call;
        EXPECT_EQ(std::string("DllCall(): ") + c.message +
                      ": the calling convention or the number of arguments is wrong\n",
                  errorAt(o, 3))
            << c.call;
        EXPECT_EQ("", o.out) << c.call;
    }
}

TEST_F(Win32, ArgumentsXbaseDoesNotPassAreRefused) {
    const char* const arguments[] = {"{ 1 }", "NIL", "Date()", "{|| 1 }", "@lFlag"};
    const char* const shown[] = {"A", "U", "D", "B", "L by reference"};
    for (size_t i = 0; i < 5; ++i) {
        prgtest::Outcome o =
            runText(std::string("#include \"dll.ch\"\nPROCEDURE Main()\n   LOCAL lFlag := .T.\n   "
                                "DllCall( \"KERNEL32.DLL\", DLL_STDCALL, \"lstrlenA\", ") +
                    arguments[i] + " )\nRETURN");
        EXPECT_EQ("DllCall(): argument 4 (" + std::string(shown[i]) +
                      ") cannot be passed to a DLL: only character, numeric and logical values "
                      "go, and logicals only by value\n",
                  errorAt(o, 4))
            << arguments[i];
    }
}

// docs/threads.md: a thread C starts has no callback name, so the trampoline
// returns 0 and calls nothing.
TEST_F(Win32, TrampolineOnAThreadCStartedCallsNothing) {
    prgtest::Outcome o = runText(program("STATIC snCalls := 0\n", R"(
PROCEDURE Main()
   LOCAL nThread, nId := 0, nCode := -1
   snCsx := DllLoad( "csx.dll" )
   nThread := DllCall( "KERNEL32.DLL", DLL_STDCALL, "CreateThread", 0, 0, ;
                       CSCALLBACK( "Work", CSX_CB_ULONG1 ), 5, 0, @nId )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "WaitForSingleObject", nThread, 10000 )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetExitCodeThread", nThread, @nCode )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "CloseHandle", nThread )
   ? nId <> 0, nCode, snCalls
RETURN

FUNCTION Work( n )
   snCalls++
RETURN n)"));
    EXPECT_EQ("", o.err);
    EXPECT_EQ("\n.T.          0          0", o.out);
}

} // namespace

// Calls a function by name on a thread of its own, as a C library might
// that keeps a function name: the program must refuse to run there.
extern "C" __declspec(dllexport) long prgTestCallOnThread(const char* name) {
    ContainerHandle result = __conNew(0);
    int status = -1;
    std::thread([&] { status = __conCall(result, name, 0); }).join();
    unsigned long type = 0;
    __conType(result, &type);
    __conRelease(result);
    return type == XPP_UNDEF ? status : -1;
}

namespace {

TEST_F(Win32, ProgramCodeRefusesThreadsItDidNotStart) {
    prgtest::Outcome o = runText(R"(#include "dll.ch"
STATIC snCalls := 0

PROCEDURE Main()
   LOCAL nSelf := DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetModuleHandleA", 0 )
   DllCall( nSelf, DLL_CDECL, "prgTestCallOnThread", "Work" )
   ? "not reached"
RETURN

FUNCTION Work()
   snCalls++
RETURN 1)");
    EXPECT_EQ(1, o.status);
    EXPECT_EQ("", o.out);
    EXPECT_EQ("a thread the program did not start called Work; the call was refused (C got 0)\n",
              errorAt(o, 6));
}

} // namespace
