// Oracles of the recipes for structures: descriptors built for C, images C
// fills, structures C made, signed and wide members, and refused calls.
// winsock2.h brings windows.h, after itself as it must.
#include <winsock2.h>

#include <oleauto.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "cookbook/app.h"
#include "cookbook/recipes.h"

namespace cookbook {

using app::shown;

namespace {

std::string number(double n) {
    return shown(n);
}

// Joins the parts with single spaces, from left to right. The separator goes in only once out
// holds text, so line("a", "b") gives "a b". An empty last part still adds its space: line("a",
// "") gives "a ".
template <typename... Parts> std::string line(const Parts&... parts) {
    std::string out;
    ((out += (out.empty() ? "" : " ") + std::string(parts)), ...);
    return out;
}

} // namespace

// ---- Loading ----

void loading(const Run& run) {
    // Mapped this way the DLL runs no DllMain and loads no imports. Its export table can be
    // searched, but nothing found there may be called through this handle.
    HMODULE csx = LoadLibraryExA("csx.dll", nullptr, DONT_RESOLVE_DLL_REFERENCES);
    bool exports = csx && GetProcAddress(csx, "CSCALLBACK") && GetProcAddress(csx, "CSINIT");
    if (csx)
        FreeLibrary(csx);
    app::check(exports, "csx.dll exports CSINIT and CSCALLBACK");
    printed(run(), {"3", "0"},
            "a header row and two member rows; CSCALLBACK through DLL_XPPCALL gives 0 for no name");
}

// ---- GetLocalTime ----

namespace {

// Seconds and milliseconds are left out on purpose: two readings within the same minute must give
// the same text.
std::string timeLine(const SYSTEMTIME& t) {
    return line("Year", number(t.wYear), "month", number(t.wMonth), "day", number(t.wDay), "time",
                number(t.wHour), ":", number(t.wMinute));
}

} // namespace

// Reads the clock before and after the run, so that the program's own reading lies between the
// two.
void localTime(const Run& run) {
    SYSTEMTIME early, late;
    GetLocalTime(&early);
    Output out = run();
    GetLocalTime(&late);
    // The minute may turn during the run: either reading is C's.
    bool early1 = out.lines.size() == 1 && words(out.lines[0]) == timeLine(early);
    // When the output matches neither reading, the later one becomes the expected text.
    printed(out, {early1 ? timeLine(early) : timeLine(late)},
            "the date and time GetLocalTime gives C, split into WORDs");
}

// ---- GetComputerNameA ----

void computerName(const Run& run) {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
    // Goes in as the room in name including the zero byte and comes back as the length without it.
    DWORD size = sizeof name;
    if (!app::check(GetComputerNameA(name, &size) != 0, "GetComputerNameA in C"))
        return;
    printed(run(), {line("Computer", name)}, "the name GetComputerNameA gives C");
}

// ---- getservbyname ----

void service(const Run& run) {
    WSADATA data;
    // MAKEWORD(2, 2) is 2 + 2 * 256 = 514, the number the message shows.
    if (!app::check(WSAStartup(MAKEWORD(2, 2), &data) == 0, "WSAStartup( 514 ) gives 0"))
        return;
    std::string expected = "(no http service)";
    // The servent belongs to Winsock, so everything needed from it is copied into expected before
    // WSACleanup.
    if (const servent* found = getservbyname("http", "tcp")) {
        int aliases = 0;
        // The alias list ends with a null pointer, which is not counted.
        for (char** a = found->s_aliases; *a; ++a)
            ++aliases;
        // s_port is in network byte order: port 80 is stored as the bytes 00 50, which x86 reads
        // as 20480 until ntohs swaps them.
        expected = line(found->s_name, number(ntohs(static_cast<u_short>(found->s_port))),
                        found->s_proto, number(aliases));
    }
    WSACleanup();
    printed(run(), {expected}, "name, port, protocol and alias count as C reads the servent");
}

// ---- CreateIconIndirect and GetIconInfo ----

void cursor(const Run& run) {
    // Without a colour bitmap the mask holds the AND and XOR halves one above the other, so 16 by
    // 32 makes a 16 by 16 cursor. The pixels don't matter here, as only fIcon and the hotspot are
    // compared.
    HBITMAP mask = CreateBitmap(16, 32, 1, 1, nullptr);
    ICONINFO info = {FALSE, 3, 5, mask, nullptr};
    HICON made = CreateIconIndirect(&info);
    // Starts with values that differ from info's (TRUE, 0, 0), so FALSE, 3 and 5 can only come
    // from GetIconInfo.
    ICONINFO back = {TRUE, 0, 0, nullptr, nullptr};
    bool got = made && GetIconInfo(made, &back);
    std::string expected =
        line(app::logical(back.fIcon != 0), number(back.xHotspot), number(back.yHotspot));
    // GetIconInfo makes new bitmaps that the caller must delete, and CreateIconIndirect copied
    // mask, which is still ours. All of it is released before the check, so the early return leaks
    // nothing.
    for (HBITMAP b : {back.hbmMask, back.hbmColor, mask})
        if (b)
            DeleteObject(b);
    if (made)
        DestroyCursor(made);
    if (!app::check(got, "CreateIconIndirect and GetIconInfo in C"))
        return;
    printed(run(), {expected}, "a cursor and its hotspot, as GetIconInfo tells C");
}

// ---- GetVersionExA ----

void version(const Run& run) {
    OSVERSIONINFOA v = {};
    // GetVersionExA reads this size to learn which structure it was given, so it must be set
    // before the call. The 148 bytes are five DWORDs (20) and 128 characters of text.
    v.dwOSVersionInfoSize = sizeof v;
    if (!app::check(GetVersionExA(&v) != 0 && sizeof v == 148, "GetVersionExA in C, 148 bytes"))
        return;
    printed(run(),
            {line(number(v.dwMajorVersion), number(v.dwMinorVersion), number(v.dwBuildNumber),
                  v.szCSDVersion)},
            "the version numbers and service pack text GetVersionExA gives C");
}

// ---- CreateAcceleratorTableA and CopyAcceleratorTableA ----

void accelerators(const Run& run) {
    ACCEL made[2], copy[2];
    // ACCEL has a padding byte after fVirt that memcmp compares too, so both arrays start out as
    // zeros.
    std::memset(made, 0, sizeof made);
    std::memset(copy, 0, sizeof copy);
    made[0] = {FVIRTKEY | FCONTROL, VK_F5, 1001};
    made[1] = {FVIRTKEY, VK_F5, 1002};
    HACCEL table = CreateAcceleratorTableA(made, 2);
    // If no table was made, count is 0 and copy stays zero, so the comparison below gives false.
    int count = table ? CopyAcceleratorTableA(table, copy, 2) : 0;
    if (table)
        DestroyAcceleratorTable(table);
    static_assert(sizeof made == 12, "two ACCELs of 6 bytes");
    printed(run(), {line(number(count), app::logical(std::memcmp(made, copy, sizeof made) == 0))},
            "the 12 bytes CopyAcceleratorTableA gives back for C's own ACCEL array");
}

// ---- FormatMessageA and LocalFree ----

void systemMessage(const Run& run) {
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function stores a pointer to its own buffer here,
    // hence the cast of &text below.
    char* text = nullptr;
    DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, ERROR_FILE_NOT_FOUND, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    // Copied out before LocalFree releases the buffer. LocalFree returns null on success.
    std::string message = length ? std::string(text, length) : "";
    bool freed = text && LocalFree(text) == nullptr;
    if (!app::check(length > 0 && freed, "FormatMessageA allocated the text, LocalFree freed it"))
        return;
    printed(run(), linesOf("\r\n" + message), "the text FormatMessageA gives C");
}

// ---- PtInRect, and what csx refuses ----

void refused(const Run& run) {
    RECT r = {0, 0, 100, 50};
    POINT p = {10, 20};
    // The refusals are csx's rules (docs/reference.md); the rectangle is C's.
    printed(run(), {"NIL", ".F.", ".T.", ".F.", "0", app::logical(PtInRect(&r, p) != 0)},
            "the refusals, and PtInRect for the rectangle C builds");
}

// ---- VariantChangeType: signed, 64-bit and double members ----

namespace {

// VARIANT as the programs build it: zero bytes, vt, and the 32-bit value at offset 8.
VARIANT variantOf(VARTYPE type, int32_t value) {
    // The 8 bytes before the value are vt and three reserved words. For VT_I2 only the low two
    // bytes count: -1234 is FFFFFB2E, and FB2E read as a SHORT is again -1234.
    VARIANT v;
    std::memset(&v, 0, sizeof v);
    v.vt = type;
    std::memcpy(reinterpret_cast<char*>(&v) + 8, &value, 4);
    return v;
}

struct Converted {
    HRESULT result;
    VARIANT v;
};

// VariantChangeType clears its destination before writing, so c.v must be a valid VARIANT: all
// zeros is VT_EMPTY. The numeric types used here own nothing that would need VariantClear.
Converted convert(VARIANT from, VARTYPE to) {
    Converted c;
    std::memset(&c.v, 0, sizeof c.v);
    c.result = VariantChangeType(&c.v, &from, 0, to);
    return c;
}

} // namespace

void signedMembers(const Run& run) {
    Converted toShort = convert(variantOf(VT_I4, -1234), VT_I2);
    Converted toLong = convert(variantOf(VT_I2, -1234), VT_I4);
    // The LONG is expected twice, signed and as its unsigned 32 bits: -1234 and 4294966062.
    printed(run(),
            {line(number(toShort.result), number(toShort.v.vt), number(toShort.v.iVal),
                  number(toShort.v.iVal)),
             line(number(toLong.result), number(toLong.v.vt), number(toLong.v.lVal),
                  number(static_cast<uint32_t>(toLong.v.lVal)))},
            "the SHORT and the LONG VariantChangeType writes for C, read signed");
}

void wideMembers(const Run& run) {
    // A CY counts ten-thousandths, so int64 becomes 21474836470000. That needs more than 32 bits
    // but is still exact in a double.
    Converted currency = convert(variantOf(VT_I4, 2147483647), VT_CY);
    Converted real = convert(variantOf(VT_I4, -7), VT_R8);
    VARIANT fromReal;
    std::memset(&fromReal, 0, sizeof fromReal);
    fromReal.vt = VT_R8;
    fromReal.dblVal = -2.75;
    // -2.75 rounds to -3, where cutting off the fraction would give -2.
    Converted rounded = convert(fromReal, VT_I4);
    printed(run(),
            {line(number(currency.result), number(static_cast<double>(currency.v.cyVal.int64))),
             line(number(real.result), app::logical(real.v.dblVal == -7.0)),
             line(number(rounded.result), number(rounded.v.lVal))},
            "the CY, the double and the rounded LONG VariantChangeType writes for C");
}

// ---- LOWORD and HIWORD ----

void words16(const Run& run) {
    struct Value {
        double shown; // as the program holds it
        uint32_t bits;
    };
    // Each row gives a number and its 32-bit pattern. -1 and 4294967295 share one pattern and must
    // split alike into 65535 and 65535, while -65537 (FFFEFFFF) gives 65535 and 65534.
    const Value values[] = {{0, 0},
                            {1, 1},
                            {65535, 0xFFFF},
                            {65536, 0x10000},
                            {2147483647, 0x7FFFFFFF},
                            {-2147483648.0, 0x80000000},
                            {-2147483647, 0x80000001},
                            {-65537, 0xFFFEFFFF},
                            {-1, 0xFFFFFFFF},
                            {4294967295.0, 0xFFFFFFFF},
                            {static_cast<double>(static_cast<LONG>(MAKELONG(1, 32768))),
                             static_cast<uint32_t>(MAKELONG(1, 32768))},
                            {static_cast<double>(static_cast<LONG>(MAKELONG(65535, 65535))),
                             static_cast<uint32_t>(MAKELONG(65535, 65535))}};
    std::vector<std::string> expected;
    for (const Value& v : values)
        expected.push_back(line(number(v.shown), number(LOWORD(v.bits)), number(HIWORD(v.bits))));
    // The idiom the recipe warns of: Int() truncates toward zero before WORDOF.
    expected.push_back(
        number(static_cast<uint16_t>(static_cast<int32_t>(std::trunc(-2147483647.0 / 65536.0)))));
    // For the idiom above, -2147483647 / 65536 is about -32767.99998. Truncated to -32767 its low
    // 16 bits are 32769, while HIWORD of the same value is 32768.
    printed(run(), expected, "LOWORD and HIWORD of every value as C splits its 32 bits");
}

} // namespace cookbook
