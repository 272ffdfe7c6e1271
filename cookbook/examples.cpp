// Oracles of the programs beside the recipes: the docs' loading examples,
// the descriptor helpers, the csx.ch check and the demo.
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cookbook/app.h"
#include "cookbook/recipes.h"
#include "structs/descriptor.h"
#include "tests/support/codes.h"
#include "values/raw.h"

namespace cookbook {

using app::shown;

void loadCheck(const Run& run) {
    printed(run(), {shown(0xFFFE)}, "csx.dll loaded: WORDOF( -2 ) is the low 16 bits of -2");
}

// ---- docs/callbacks.md, docs/reference.md: numbers at the edges ----

namespace {

// What the window procedure CallWindowProcA calls got, and what it answers.
DWORD answerGiven = 0;
WPARAM msgGot = 0, wParamGot = 0;

LRESULT CALLBACK answer(HWND, UINT msg, WPARAM wParam, LPARAM) {
    msgGot = msg;
    wParamGot = wParam;
    return static_cast<LRESULT>(answerGiven);
}

// C's answer for a number: toward zero to 64 bits, the low 32 kept; from a
// magnitude of 2^63 on, no 64-bit integer holds it and it gives 0.
DWORD low32(double n) {
    if (!(std::fabs(n) < 9223372036854775808.0))
        return 0;
    return static_cast<DWORD>(static_cast<unsigned long long>(static_cast<long long>(n)));
}

// CallWindowProcA's result when the procedure answers the number.
std::string passedOn(double n, UINT msg, WPARAM wParam) {
    answerGiven = low32(n);
    return app::signed32(
        static_cast<unsigned long>(CallWindowProcA(answer, nullptr, msg, wParam, 0)));
}

} // namespace

void callbackNumbers(const Run& run) {
    const double two32 = 4294967296.0, two63 = 9223372036854775808.0, two64 = two32 * two32;
    passedOn(0, 7, 0xFFFFFFFFu);
    std::string arguments =
        shown(static_cast<double>(msgGot)) + " " + shown(static_cast<double>(wParamGot));
    std::vector<std::string> results = {passedOn(two32 + 5, 0, 0), passedOn(two63 - 1024, 0, 0),
                                        passedOn(two63, 0, 0), passedOn(-two64, 0, 0)};
    std::string readers = shown(low32(two32 + 5) & 0xFFFF) + " " + shown(low32(two63) & 0xFFFF) +
                          " " + shown(low32(-two63) & 0xFF);
    std::vector<std::string> expected = {arguments};
    expected.insert(expected.end(), results.begin(), results.end());
    expected.insert(expected.end(), {readers, shown(low32(two32 + 3)), shown(low32(two64 + 3))});
    printed(run(), expected,
            "the DWORDs C passed as unsigned numbers, and what C gets from numbers past 2^32 "
            "and 2^63");
}

void descriptorRows(const Run& run) {
    printed(run(), {".T.", ".T.", ".T.", ".T."},
            "the flags of a string copy, a value cell and a number, and member 2's offset");
}

// The callback name ends at its first zero byte, as the C string it becomes.
void zeroName(const Run& run) {
    printed(run(), {".T. 1", "0", "1"},
            "\"Found\" + Chr( 0 ) + \"x\" calls Found; Chr( 0 ) + \"Found\" clears the name");
}

// ---- docs/troubleshooting.md ----

// The refusals are csx's rules (docs/reference.md, "Failures at a glance").
void refusals(const Run& run) {
    printed(run(), {"NIL", ".T.", "NIL", ".F.", ".T.", ".F.", "10", "20", "NIL", "NIL", "0", "0"},
            "each refused call's neutral result, and the members that were made");
}

void numberPitfalls(const Run& run) {
    DWORD none = GetFileAttributesA("no such file");
    uint32_t n = 0x80000001u;
    printed(run(),
            {app::signed32(none), app::logical(false),
             app::logical(none == INVALID_FILE_ATTRIBUTES), "65535 65535", ".T.",
             app::signed32(0xFFFFFFFFu), shown(LOWORD(n)),
             shown(static_cast<uint16_t>(static_cast<int32_t>(-2147483647.0 / 65536.0))),
             shown(HIWORD(n)), "2 0 255"},
            "GetFileAttributesA's 0xFFFFFFFF signed, and the WORDs and bytes C takes");
}

void missingCallback(const Run& run) {
    // An unknown name: the trampoline cannot call it, gives C 0, and the walk stops.
    printed(run(), {".T.", ".F."}, "the callback that exists runs, the misspelled one never");
}

void callbackError(const Run& run) {
    failedAt(run(), "25", "the run-time error inside the callback, at its line");
}

// A read of an address with no memory stops the program at that call, as
// any run-time error does: after the line before it, never the line after,
// with the exception, the address it read and the module it faulted in.
void crash(const Run& run) {
    Output out = run();
    app::check(out.started && out.status == 1,
               "the program stopped with exit status 1, got " + std::to_string(out.status));
    app::check(out.lines == std::vector<std::string>{"Reading address 16"},
               "it printed the line before the read and nothing after it");
    std::string fault =
        "(9): error: exception 0xC0000005 (access violation reading 0x00000010) in ";
    size_t at = out.errors.find(fault);
    size_t plus = at == std::string::npos ? at : out.errors.find(".dll+0x", at);
    app::check(at != std::string::npos && plus != std::string::npos,
               "the fault reported at the line of STRINGOF( 16 ), with the address read and the "
               "module and offset: " +
                   out.errors);
}

void callbackGuarded(const Run& run) {
    printed(run(), {".T. .T."}, "the callback kept the strings; the work after C returned");
}

// ---- csx.ch ----

namespace {

std::string n(unsigned long v) {
    return shown(static_cast<double>(v));
}

std::string codeLine(long code) {
    return "code " + shown(static_cast<double>(code)) + " .T. .T. .T.";
}

} // namespace

void header(const Run& run) {
    using namespace csx;
    // Each constant as the library defines it, and what the library did with it.
    std::vector<std::string> expected = {
        "CSX_TYPE_NUMERIC " + n(XPP_NUMERIC) + " " + n(XPP_NUMERIC),
        "CSX_TYPE_LOGICAL " + n(XPP_LOGICAL) + " " + n(XPP_LOGICAL),
        "CSX_TYPE_CHARACTER " + n(XPP_CHARACTER) + " " + n(XPP_CHARACTER),
        "CSX_MEMBER_CELL " + n(CELL_MARKER) + " " + n(CELL_MARKER),
        "CSX_MEMBER_COPY " + n(COPY_MARKER) + " " + n(COPY_MARKER),
        "CSX_TYPE_ARRAY " + n(XPP_ARRAY) + " .F.",
        "CSX_POINTER_SIZE " + n(RAW_VALUE_BYTES) + " " + n(RAW_VALUE_BYTES),
        "CSX_FLAGS " + n(MEMBER_FLAGS) + " " + n(XPP_NUMERIC),
        "CSX_LENGTH " + n(MEMBER_LENGTH) + " 3",
        "CSX_HOLDER " + n(HOLDER) + " 0 .T.",
        "CSX_HEADER " + n(HEADER_ROW) + " " + n(IMAGE) + " 19",
        "CSX_ROWCOUNTER " + n(ROW_COUNTER) + " 6"};
    // The tests' list of the codes, in its order: each selects a trampoline,
    // its neighbours none. The docs check holds csx.ch and the program to it.
    for (const csxtest::Signature& s : csxtest::signatures)
        expected.push_back(codeLine(s.code));
    printed(run(), expected, "every constant of csx.ch is the library's own");
}

// ---- The demo ----

namespace {

bool same(const std::string& line, const std::string& expected) {
    return words(line) == words(expected);
}

bool sameDay(const std::string& line, const SYSTEMTIME& t) {
    char want[96];
    std::snprintf(want, sizeof want, "year %u month %u day %u time %u %u", t.wYear, t.wMonth,
                  t.wDay, t.wHour, t.wMinute);
    return same(line, want);
}

// The SYSTEMTIME the demo's hex dump shows, as C lays it out.
std::string hexOf(const SYSTEMTIME& t) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&t);
    std::string hex;
    char two[3];
    for (size_t i = 0; i < sizeof t; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        hex += two;
    }
    return hex;
}

size_t environmentEntries() {
    auto crtEnviron = app::dllFunction<char***(__cdecl*)()>("msvcrt.dll", "__p__environ");
    size_t count = 0;
    bool demo = false;
    for (char** e = crtEnviron ? *crtEnviron() : nullptr; e && *e; ++e, ++count)
        demo = demo || std::strcmp(*e, "CSX_DEMO=csx") == 0;
    return demo ? count : count + 1;
}

int codePageCount = 0;

BOOL CALLBACK countCodePage(LPSTR) {
    ++codePageCount;
    return TRUE;
}

} // namespace

void demo(const Run& run) {
    SYSTEMTIME early, late;
    char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof name;
    GetComputerNameA(name, &size);
    codePageCount = 0;
    EnumSystemCodePagesA(countCodePage, CP_INSTALLED);
    GetLocalTime(&early);
    Output out = run();
    GetLocalTime(&late);
    if (!endedWell(out) || !app::check(out.lines.size() == 8, "eight lines"))
        return;
    const std::vector<std::string>& l = out.lines;
    // Milliseconds and seconds differ between the program's reading and C's.
    bool time =
        (sameDay(l[2], early) && l[1].find(hexOf(early).substr(0, 8)) != std::string::npos) ||
        (sameDay(l[2], late) && l[1].find(hexOf(late).substr(0, 8)) != std::string::npos);
    app::check(time, "1. the date and time GetLocalTime gives C, in the image and split");
    std::string nm = name, len = shown(static_cast<double>(size));
    app::check(same(l[3], "2. GetComputerNameA .T. " + nm + " " + len) &&
                   same(l[4], "cName " + nm + " nSize " + len + " copy 64 bytes"),
               "2. the name and length GetComputerNameA gives C, through the copy and the cell");
    app::check(same(l[5], "3. EnumSystemCodePagesA .T. " +
                              shown(static_cast<double>(codePageCount)) +
                              " code pages, 437: .T. 1252: .T."),
               "3. as many code pages as a C procedure sees, 437 and 1252 among them");
    app::check(same(l[6], "4. _environ " + shown(static_cast<double>(environmentEntries())) +
                              " entries, CSX_DEMO=csx among them: .T."),
               "4. as many entries as C walks, CSX_DEMO=csx among them");
    app::check(same(l[7], "STRINGOF( nEntry, 8 ) CSX_DEMO BYTEOF " + shown('C') + " WORDOF " +
                              shown('C' + 256 * 'S')),
               "   the readers on the entry's bytes, as C reads them");
}

} // namespace cookbook
