// The csx demo: what an Xbase++ application does with csx.dll, played in C++.
//
// It loads csx.dll into the stand-in Xbase++ runtime as an application does,
// calls the csx functions by name through the runtime as Xbase++ code calls
// them, and calls the Win32 functions itself with what csx built, passing
// addresses and images the way the program's DllCall would. Each step prints
// the Xbase++ lines it stands for, the values they gave and a hex dump of each
// image. Then it runs the cookbook's recipes for what the tour leaves out:
// logical members, nLength, an early stop, a callback with two arguments and
// refused calls (cookbook/, docs/cookbook.md). The exit code is nonzero when
// any step gives an implausible result.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cookbook/app.h"
#include "cookbook/recipes.h"

namespace {

using app::address;
using app::check;
using app::hexdump;
using app::isNumber;
using app::isString;
using app::isTrue;
using app::note;
using app::num;
using app::run;
using app::section;
using app::str;
using app::xpp;

// Same kind and same value: numbers compared as numbers, strings byte by byte.
bool same(const xh::Value& got, const xh::Value& expected) {
    // The expected value picks the comparison, so a result of another kind is unequal whatever it
    // holds.
    if (isNumber(expected))
        return isNumber(got) && got.nd() == expected.nd();
    if (isString(expected))
        return isString(got) && got.bytes() == expected.bytes();
    if (app::isLogical(expected))
        return app::isLogical(got) && got.l() == expected.l();
    // Reached for kinds such as NIL, where the type alone is compared.
    return got.type() == expected.type();
}

// What later steps read again.
struct Results {
    // A step that returns early leaves its fields at these defaults. readers() tests them before
    // use: 16 bytes of time, yearMonth and enumResult not negative, demoEntry not 0.
    std::string time;        // the SYSTEMTIME image GetLocalTime filled
    long yearMonth = -1;     // its first member, as CSEXTRACT gave it
    double enumResult = -1;  // what EnumSystemCodePagesA returned
    double environVar = 0;   // address of the C runtime's _environ variable
    double environArray = 0; // the array's address
    double demoEntry = 0;    // address of the entry "CSX_DEMO=csx"
};

// ---- 0. Loading ----

HMODULE load() {
    section("0. Loading csx.dll into the runtime");
    xpp("DllLoad(\"csx.dll\")");
    // CSCALLBACK is exported but not registered: a program binds it as a DLL function.
    xpp("DllCall(nCsx, DLL_XPPCALL, \"CSCALLBACK\", ...)   // see docs/callbacks.md");
    HMODULE csx = app::loadCsx();
    XhRegistration reg{};
    int count = xhRegistrationCount();
    // The last registration is taken to be the one csx.dll has just made, so this has to follow
    // the load directly.
    if (csx && count > 0 && xhGetRegistration(count - 1, &reg) == 0) {
        std::string names;
        for (unsigned long i = 0; i < reg.entries && i < 32; ++i)
            names += std::string(" ") + reg.names[i];
        note("registered:" + names);
    }
    return csx;
}

// ---- 1. A structure a C function fills ----

const char* const timeWords[8] = {"nYear", "nMonth",  "nDayOfWeek", "nDay",
                                  "nHour", "nMinute", "nSecond",    "nMilliseconds"};

// Takes the words in the order of timeWords. The day of the week runs from 0 to 6, and the upper
// limits catch words that were split or ordered wrongly.
bool plausibleTime(const long w[8]) {
    return w[0] >= 2000 && w[0] <= 2200 && w[1] >= 1 && w[1] <= 12 && w[2] <= 6 && w[3] >= 1 &&
           w[3] <= 31 && w[4] <= 23 && w[5] <= 59 && w[6] <= 59 && w[7] <= 999;
}

// Builds a 16-byte image from four numbers, lets GetLocalTime overwrite it, then takes it apart
// again as four DWORDs of two WORDs each.
void localTime(Results& r) {
    section("1. A structure a C function fills: GetLocalTime");
    xh::Value aTime = run("CSINIT", num(4));
    xpp("aTime := CSINIT(4)   // SYSTEMTIME: 8 WORDs, read as 4 DWORDs", aTime);
    bool added = true;
    for (int i = 0; i < 4; ++i) {
        xh::Value ok = run("CSSTRUCT", aTime, num(0));
        // The + 1 skips the leading "n" of the name, so "nYear" is printed as "wYear".
        xpp(std::string("CSSTRUCT(aTime, 0)   // w") + (timeWords[2 * i] + 1) + ", w" +
                (timeWords[2 * i + 1] + 1),
            ok);
        added = added && isTrue(ok);
    }
    xh::Value cTime = run("CSACCESS", aTime);
    xpp("cTime := CSACCESS(aTime)", cTime);
    // GetLocalTime writes sizeof(SYSTEMTIME) = 16 bytes into this string, so a shorter image must
    // stop the step here.
    if (!check(added && cTime.bytes().size() == 16, "four members make a 16-byte image"))
        return;

    xpp("DllCall(\"KERNEL32.DLL\", DLL_STDCALL, \"GetLocalTime\", @cTime)");
    // The call writes straight into the bytes of cTime, as DllCall would with @cTime.
    app::withBytes(cTime, [](char* bytes, unsigned long) {
        GetLocalTime(reinterpret_cast<SYSTEMTIME*>(bytes));
    });
    r.time = cTime.bytes();
    hexdump("cTime after the call", r.time);

    long words[8];
    for (int i = 0; i < 4; ++i) {
        std::string n = "n" + std::to_string(i + 1);
        // Only the first call passes the image. The next three name just the array and go on to
        // the following member, so these calls must stay in order and none may be left out.
        xh::Value member = i == 0 ? run("CSEXTRACT", aTime, cTime) : run("CSEXTRACT", aTime);
        xpp(n + " := CSEXTRACT(aTime" + (i == 0 ? ", cTime)" : ")"), member);
        if (!check(isNumber(member), "member " + std::to_string(i + 1) + " is a number"))
            return;
        long value = member.nl();
        // The earlier WORD is the low half, as x86 stores it first. May 2024 arrives as 5 * 65536
        // + 2024 = 329704: WORDOF gives 2024, and 329704 / 65536 gives 5.
        xh::Value low = run("WORDOF", num(value));
        // The division is exact enough because value is not negative: the high words are month,
        // day, minute and milliseconds, all far below 32768.
        xh::Value high = run("WORDOF", num(value / 65536));
        xpp(std::string(timeWords[2 * i]) + " := WORDOF(" + n + ")", low);
        xpp(std::string(timeWords[2 * i + 1]) + " := WORDOF(Int(" + n + " / 65536))", high);
        words[2 * i] = low.nl();
        words[2 * i + 1] = high.nl();
        if (i == 0)
            r.yearMonth = value;
    }
    char when[64];
    std::snprintf(when, sizeof when, "%04ld-%02ld-%02ld %02ld:%02ld:%02ld.%03ld", words[0],
                  words[1], words[3], words[4], words[5], words[6], words[7]);
    note(std::string("local time: ") + when);
    SYSTEMTIME direct;
    // Reads the same image as a C structure, to compare the words csx split with the members C
    // sees.
    std::memcpy(&direct, r.time.data(), sizeof direct);
    check(plausibleTime(words), "a plausible date and time (year 2000 to 2200)");
    check(words[0] == direct.wYear && words[1] == direct.wMonth && words[7] == direct.wMilliseconds,
          "the words are those GetLocalTime wrote into the image");
}

// ---- 2. Variables passed by reference ----

void computerName(Results&) {
    section("2. Variables passed by reference: GetComputerNameA");
    const std::string spaces(64, ' ');
    xh::Value cName = str(spaces);
    // Goes in as the room in the buffer and comes back as the length of the name, so it must match
    // the 64 spaces of cName.
    xh::Value nSize = num(64);
    xpp("cName := Space(64)");
    xpp("nSize := Len(cName)");
    xh::Value aArgs = run("CSINIT", num(2));
    xpp("aArgs := CSINIT(2)", aArgs);
    xh::Value addedName = app::addByReference(aArgs, cName);
    xpp("CSSTRUCT(aArgs, @cName)   // a string copy; its address goes in", addedName);
    xh::Value addedSize = app::addByReference(aArgs, nSize);
    xpp("CSSTRUCT(aArgs, @nSize)   // a value cell; its address goes in", addedSize);
    xh::Value cArgs = run("CSACCESS", aArgs);
    xpp("cArgs := CSACCESS(aArgs)", cArgs);
    // Two 32-bit addresses of 4 bytes each. Anything else would make the reads at positions 1 and
    // 5 meaningless.
    if (!check(isTrue(addedName) && isTrue(addedSize) && cArgs.bytes().size() == 8,
               "two by-reference members make an image of two addresses"))
        return;
    hexdump("cArgs", cArgs.bytes());

    // Positions count bytes from 1, so the second address starts at 5.
    xh::Value nNamePtr = run("CSEXPOINTER", cArgs, num(1));
    xh::Value nSizePtr = run("CSEXPOINTER", cArgs, num(5));
    xpp("nNamePtr := CSEXPOINTER(cArgs, 1)", nNamePtr);
    xpp("nSizePtr := CSEXPOINTER(cArgs, 5)", nSizePtr);
    // The addresses are about to be written through by GetComputerNameA, so a zero must not get
    // that far.
    if (!check(address(nNamePtr) != 0 && address(nSizePtr) != 0, "both addresses are set"))
        return;

    // Writes into the copy and the cell that aArgs refers to, not into cName and nSize.
    BOOL ok = GetComputerNameA(reinterpret_cast<char*>(address(nNamePtr)),
                               reinterpret_cast<DWORD*>(address(nSizePtr)));
    xpp("nOk := DllCall(\"KERNEL32.DLL\", DLL_STDCALL, \"GetComputerNameA\", nNamePtr, nSizePtr)",
        num(ok));
    // Before extraction the copy and the cell are alive: the readers can look at them.
    xpp("STRINGOF(nNamePtr)", run("STRINGOF", nNamePtr));
    xpp("CSDEREFERENCE(nSizePtr)", run("CSDEREFERENCE", nSizePtr));

    // The members come out in the order they were added: first the name, then the size. This has
    // to follow the API call, as it fetches what the call wrote.
    xh::Value name = run("CSEXTRACT", aArgs);
    xh::Value size = run("CSEXTRACT", aArgs);
    xpp("cName := CSEXTRACT(aArgs)   // the whole 64-byte copy", name);
    xpp("nSize := CSEXTRACT(aArgs)   // what the C function wrote", size);
    hexdump("the extracted copy of cName", name.bytes());
    // Must run before the two assignments below, which replace the old values.
    check(cName.bytes() == spaces && nSize.nl() == 64,
          "the variables themselves are unchanged until the program assigns");
    cName = std::move(name);
    nSize = std::move(size);
    // The API ends the name with a zero byte and leaves the rest of the 64 bytes alone. For a
    // three-letter name, got is those three letters and nSize is 3, though the buffer still has 64
    // bytes.
    std::string buffer = cName.bytes();
    std::string got = buffer.substr(0, std::strlen(buffer.c_str()));
    xpp("cName := Left(cName, nSize)", str(got.substr(0, static_cast<size_t>(nSize.nl()))));

    char direct[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD directSize = sizeof direct;
    GetComputerNameA(direct, &directSize);
    check(ok != 0 && !got.empty(), "GetComputerNameA gave a name");
    check(buffer.size() == 64 && isNumber(nSize) && nSize.nl() == static_cast<long>(got.size()),
          "nSize is the length of the name in the 64-byte buffer");
    check(got == direct, "the name is the one GetComputerNameA gives C directly");
}

// ---- 3. A callback ----

void codePages(Results& r) {
    section("3. A callback: EnumSystemCodePagesA calls an Xbase++ function");
    xpp("#define CP_INSTALLED 1");
    xpp("STATIC saCodePages := {}          // a STATIC: CodePageFound sees it, a LOCAL it would "
        "not");
    xpp("FUNCTION CodePageFound(nString)   // C calls it through the trampoline");
    xpp("   AAdd(saCodePages, Val(STRINGOF(nString)))");
    xpp("RETURN 1                          // go on enumerating");
    std::vector<int> found;
    std::string first;
    // The lambda holds found and first by reference. Both are declared before codePageFound, so
    // they outlive it.
    xh::Function codePageFound("CodePageFound", [&](XppParamList list) {
        xh::Value nString(__conParam(list, 1, nullptr));
        std::string text = run("STRINGOF", nString).bytes();
        // Keeps the text of the first call only. It is printed after the enumeration has returned.
        if (found.empty())
            first = "STRINGOF(" + app::shown(nString) + ") gave \"" + text + "\"";
        found.push_back(std::atoi(text.c_str()));
        // EnumSystemCodePagesA goes on while the callback returns nonzero; a 0 would end the list
        // after this code page.
        __retnl(list, 1);
    });

    xh::Value nProc = run("CSCALLBACK", str("CodePageFound"), num(401));
    xpp("nProc := CSCALLBACK(\"CodePageFound\", CSX_CB_ULONG1)   // code 401", nProc);
    // The number is about to be called as code, so the step stops unless it is a positive address.
    if (!check(isNumber(nProc) && nProc.nd() > 0, "the trampoline's address"))
        return;
    // The enumeration is synchronous: all calls to CodePageFound are over when it returns, and
    // found is complete.
    BOOL ok =
        EnumSystemCodePagesA(reinterpret_cast<CODEPAGE_ENUMPROCA>(address(nProc)), CP_INSTALLED);
    // 0 on failure, otherwise nonzero, so a value that is still -1 tells readers() that this step
    // never got to the call.
    r.enumResult = ok;
    xpp("nOk := DllCall(\"KERNEL32.DLL\", DLL_STDCALL, \"EnumSystemCodePagesA\", nProc, "
        "CP_INSTALLED)",
        num(ok));
    if (!first.empty())
        note("first call: " + first);
    std::string list;
    for (size_t i = 0; i < found.size() && i < 16; ++i)
        list += " " + std::to_string(found[i]);
    note(std::to_string(found.size()) + " code pages:" + list + (found.size() > 16 ? " ..." : ""));
    auto has = [&](int cp) {
        for (int f : found)
            if (f == cp)
                return true;
        return false;
    };
    check(ok != 0 && !found.empty(), "the enumeration called CodePageFound");
    check(has(437) && has(1252), "437 and 1252 are among them");

    // Clears the thread's callback name while codePageFound still exists, so the name does not
    // outlast the function it stands for.
    xh::Value cleared = run("CSCALLBACK", str(""), num(401));
    xpp("CSCALLBACK(\"\", CSX_CB_ULONG1)   // no callback function on this thread now", cleared);
    check(isNumber(cleared) && cleared.nd() == 0, "an empty name gives 0");
}

// ---- 4. A zero-terminated pointer array ----

void environment(Results& r) {
    section("4. A pointer array: the C runtime's environment, walked with CSEVALPTRARRAY");
    // Both functions come from msvcrt.dll because each C runtime keeps its own environment. An
    // entry set through the demo's own runtime might not show up in the array walked here.
    auto crtPutenv = app::dllFunction<int(__cdecl*)(const char*)>("msvcrt.dll", "_putenv");
    auto crtEnviron = app::dllFunction<char***(__cdecl*)()>("msvcrt.dll", "__p__environ");
    // Has to come before the array's address is read, since adding an entry may move the array.
    crtPutenv("CSX_DEMO=csx");
    xpp("DllCall(\"MSVCRT.DLL\", DLL_CDECL, \"_putenv\", \"CSX_DEMO=csx\")");
    // An address travels as a number. A double holds every 32-bit address exactly.
    xh::Value nVar = num(static_cast<double>(reinterpret_cast<uintptr_t>(crtEnviron())));
    xpp("nVar := DllCall(\"MSVCRT.DLL\", DLL_CDECL, \"__p__environ\")   // &_environ", nVar);
    xh::Value nEnv = run("CSDEREFERENCE", nVar);
    xpp("nEnv := CSDEREFERENCE(nVar)   // the array's address", nEnv);
    r.environVar = nVar.nd();
    r.environArray = nEnv.nd();
    // The same variable read directly in C, as the yardstick for CSDEREFERENCE and for the count
    // below.
    char** array = *crtEnviron();
    if (!check(isNumber(nEnv) && address(nEnv) == reinterpret_cast<uintptr_t>(array),
               "CSDEREFERENCE read the array's address"))
        return;
    uint32_t raw = static_cast<uint32_t>(address(nEnv));
    // Packs the address into a 4-byte image, low byte first: 0x00401000 becomes 00 10 40 00.
    // CSEVALPTRARRAY then finds the array through the member at position 1.
    xh::Value cEnv = str(std::string(reinterpret_cast<const char*>(&raw), 4));
    xpp("cEnv := U2Bin(nEnv)", cEnv);
    hexdump("cEnv", cEnv.bytes());

    std::vector<std::string> entries;
    std::vector<double> addresses;
    // Runs once per pointer and fills both vectors together, so addresses[i] is where entries[i]
    // was read.
    xh::Function collect([&](XppParamList list) {
        xh::Value n(__conParam(list, 1, nullptr));
        addresses.push_back(n.nd());
        entries.push_back(run("STRINGOF", n).bytes());
        __ret(list);
    });
    xh::Value block = collect.block();
    xh::Value nCount = run("CSEVALPTRARRAY", cEnv, num(1), block);
    xpp("aPointers := {}; aEntries := {}   // LOCALs: a code block sees them");
    xpp("nCount := CSEVALPTRARRAY(cEnv, 1, {|n| AAdd(aPointers, n), AAdd(aEntries, STRINGOF(n))})",
        nCount);

    size_t expected = 0;
    // The array ends with a null pointer, which is not counted. The code block must not have been
    // called for it either.
    while (array[expected])
        ++expected;
    // Starts as false for an empty list, so that finding no entries cannot pass as every entry
    // being well formed.
    bool everyHasEquals = !entries.empty();
    for (size_t i = 0; i < entries.size(); ++i) {
        everyHasEquals = everyHasEquals && entries[i].find('=') != std::string::npos;
        // Keeps the address, not the text: readers() reads the string from memory again. That
        // works as long as nothing changes the environment in between.
        if (entries[i] == "CSX_DEMO=csx")
            r.demoEntry = addresses[i];
    }
    if (r.demoEntry != 0)
        xpp("nEntry := aPointers[AScan(aEntries, \"CSX_DEMO=csx\")]", num(r.demoEntry));
    // Only the demo's own entry is shown: the others are the user's business.
    note("aEntries holds " + std::to_string(entries.size()) + " entries, CSX_DEMO=csx among them" +
         (r.demoEntry != 0 ? "" : " NOT"));
    // The returned count, the number of block calls and C's own count must all agree, which shows
    // up both skipped and repeated entries.
    check(isNumber(nCount) && nCount.nl() > 0 && static_cast<size_t>(nCount.nl()) == expected &&
              entries.size() == expected,
          "every entry visited once (" + std::to_string(expected) + " entries)");
    check(everyHasEquals, "every entry has the form NAME=value");
    check(r.demoEntry != 0, "the entry CSX_DEMO=csx is among them");
}

// ---- 5. The raw readers ----

struct ReaderCase {
    std::string line;
    xh::Value got;
    xh::Value expected;
};

// Each add() call runs the reader at once and stores the result beside the expected value.
// Printing and comparing wait for the loop at the end.
void readers(const Results& r) {
    section("5. What the raw readers make of the results");
    std::vector<ReaderCase> cases;
    auto add = [&](std::string line, xh::Value got, xh::Value expected) {
        cases.push_back({std::move(line), std::move(got), std::move(expected)});
    };
    if (r.time.size() == 16 && r.yearMonth >= 0) {
        // Puts wYear together from its two bytes, low byte first: E8 07 gives 0xE8 + 0x07 * 256 =
        // 2024, whose low byte is 232. The casts keep bytes from 0x80 up from turning negative.
        unsigned year =
            static_cast<unsigned char>(r.time[0]) | static_cast<unsigned char>(r.time[1]) << 8;
        add("BYTEOF(n1)   // the low byte of nYear", run("BYTEOF", num(r.yearMonth)),
            num(year & 0xFF));
        add("CSEXVALUE(cTime, 1, 2)   // the bytes of wYear",
            run("CSEXVALUE", str(r.time), num(1), num(2)), str(r.time.substr(0, 2)));
        // CSEXTRACT read this DWORD as signed and CSEXPOINTER reads it as unsigned. They agree
        // because the high word is the month, so the top bit is clear.
        add("CSEXPOINTER(cTime, 1)   // the first DWORD, unsigned",
            run("CSEXPOINTER", str(r.time), num(1)), num(r.yearMonth));
    } else {
        // A missing result counts as a failure; otherwise the step would pass with fewer readings.
        check(false, "step 1 gave no SYSTEMTIME image to read");
    }
    if (r.enumResult >= 0)
        add("LOGICOF(nOk)   // the BOOL EnumSystemCodePagesA returned",
            run("LOGICOF", num(r.enumResult)), xh::Value::logical(r.enumResult != 0));
    if (r.demoEntry != 0) {
        xh::Value nEntry = num(r.demoEntry);
        add("STRINGOF(nEntry)   // up to the zero byte", run("STRINGOF", nEntry),
            str("CSX_DEMO=csx"));
        // With a length, reading does not run on to the zero byte: 8 bytes give "CSX_DEMO" and
        // leave out "=csx".
        add("STRINGOF(nEntry, 8)   // exactly 8 bytes", run("STRINGOF", nEntry, num(8)),
            str("CSX_DEMO"));
        // Only valid while _environ still points to the same array as in step 4.
        add("CSDEREFERENCE(nVar)   // the array's address again",
            run("CSDEREFERENCE", num(r.environVar)), num(r.environArray));
    } else {
        check(false, "step 4 gave no environment entry to read");
    }
    // -2 is FFFFFFFE in 32 bits, and its low half FFFE is 65534.
    add("WORDOF(-2)   // the low 16 bits of a negative number", run("WORDOF", num(-2)), num(65534));
    // 300 is 0x12C, and its low byte 0x2C is 44.
    add("BYTEOF(300)", run("BYTEOF", num(300)), num(44));
    add("LOGICOF(0)", run("LOGICOF", num(0)), xh::Value::logical(false));
    add("STRINGOF(0)   // address 0: the empty string", run("STRINGOF", num(0)), str(""));
    // A default-built Value stands for NIL, which same() compares by type alone.
    add("WORDOF(\"12\")   // not a number: NIL", run("WORDOF", str("12")), xh::Value());

    int wrong = 0;
    for (const ReaderCase& c : cases) {
        xpp(c.line, c.got);
        if (!same(c.got, c.expected)) {
            note("expected " + app::shown(c.expected));
            ++wrong;
        }
    }
    // One check covers the whole table, so several wrong readings count as one failure. The loop
    // above has already printed what was expected for each of them.
    check(wrong == 0, std::to_string(cases.size() - wrong) + " of " + std::to_string(cases.size()) +
                          " readings as expected");
}

// ---- At the end ----

// What the tour leaves out, as the cookbook runs it.
void cookbookRecipes() {
    section("6. More of the library, from the cookbook (docs/cookbook.md)");
    for (const char* name : {"cursor", "version", "codepages", "children", "refused"}) {
        const cookbook::Recipe* recipe = cookbook::findRecipe(name);
        // An unknown name gives a null recipe and fails the check instead of being dereferenced.
        check(recipe && cookbook::runRecipe(*recipe, nullptr),
              std::string("recipe ") + name + " gives what C gives");
    }
}

} // namespace

int main() {
    // Unbuffered, so that each line is out before the next call into a DLL and is not lost if that
    // call ends the process.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("csx demo: runs on the stand-in Xbase++ runtime (XPPRT1.dll built from "
                "standin/), not on Xbase++ itself\n");
    HMODULE csx = load();
    // Without the library no step can run, so the demo ends here with exit code 1.
    if (!csx)
        return 1;
    // Counted after the load and before the first step, so that the load itself is not taken for
    // something left behind.
    XhCounts before = xh::counts();
    // Carries plain strings and numbers between the steps, no runtime values. It can therefore
    // stay alive during the leftovers count without adding to it.
    Results results;
    localTime(results);
    computerName(results);
    codePages(results);
    environment(results);
    readers(results);
    cookbookRecipes();
    section("7. Nothing left behind");
    // Compares with the counts taken before the steps. It runs while csx.dll is still loaded,
    // after each step has destroyed its local values.
    app::leftovers(before);
    app::unloadCsx(csx);
    if (app::failures())
        std::printf("\n%d check(s) FAILED\n", app::failures());
    else
        std::printf("\nall steps gave plausible results\n");
    return app::failures() ? 1 : 0;
}
