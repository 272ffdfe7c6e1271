// Oracles of the recipes written with the structure layer (layer/): the same
// Win32 calls on C's own structures, which say what each program must print.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "cookbook/app.h"
#include "cookbook/recipes.h"

namespace cookbook {

namespace {

std::string number(double n) {
    return app::shown(n);
}

template <typename... Parts> std::string line(const Parts&... parts) {
    std::string out;
    ((out += (out.empty() ? "" : " ") + std::string(parts)), ...);
    return out;
}

// A WCHAR text as the program gets it: converted to the ANSI code page.
std::string ansi(const WCHAR* text) {
    char out[256] = "";
    WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof out, nullptr, nullptr);
    return out;
}

} // namespace

// ---- GetLocalTime, by field name ----
// The same lines as the raw recipe (localTime in structures.cpp) prints.

// ---- GetTimeZoneInformation ----

void timeZone(const Run& run) {
    TIME_ZONE_INFORMATION z = {};
    DWORD id = GetTimeZoneInformation(&z);
    static_assert(sizeof z == 172, "TIME_ZONE_INFORMATION is 172 bytes");
    printed(run(),
            {line("Zone", number(id), "bias", number(z.Bias), "size", number(sizeof z)),
             line("Standard", ansi(z.StandardName), number(z.StandardBias), "month",
                  number(z.StandardDate.wMonth), "day", number(z.StandardDate.wDay)),
             line("Daylight", ansi(z.DaylightName), number(z.DaylightBias), "month",
                  number(z.DaylightDate.wMonth), "day", number(z.DaylightDate.wDay))},
            "the zone, its names as ANSI text and its nested dates, as C reads them");
}

// ---- GetMenuItemInfoA: a buffer C fills through a pointer member ----

void menuText(const Run& run) {
    HMENU menu = CreateMenu();
    char text[64];
    std::memset(text, ' ', sizeof text);
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = text;
    item.cch = sizeof text;
    bool got = menu && AppendMenuA(menu, MF_STRING, 42, "&Open file") &&
               GetMenuItemInfoA(menu, 42, FALSE, &item);
    if (menu)
        DestroyMenu(menu);
    if (!app::check(got, "CreateMenu, AppendMenuA and GetMenuItemInfoA in C"))
        return;
    printed(run(), {line("Item", app::logical(got), std::string(text, strnlen(text, sizeof text)))},
            "the item's text GetMenuItemInfoA writes into the buffer dwTypeData points at");
}

// ---- CreateAcceleratorTableA and CopyAcceleratorTableA: BYTE, WORD and padding ----

void acceleratorTable(const Run& run) {
    ACCEL made[3] = {
        {FVIRTKEY | FCONTROL, 'O', 101}, {FVIRTKEY | FALT, VK_F4, 102}, {FVIRTKEY, VK_F1, 103}};
    ACCEL copy[3] = {};
    HACCEL table = CreateAcceleratorTableA(made, 3);
    int copied = table ? CopyAcceleratorTableA(table, copy, 3) : 0;
    if (table)
        DestroyAcceleratorTable(table);
    std::vector<std::string> expected = {line("ACCEL", number(sizeof(ACCEL)), "key at",
                                              number(offsetof(ACCEL, key)), "copied",
                                              number(copied))};
    for (int i = 0; i < copied; ++i)
        expected.push_back(
            line("Key", number(copy[i].fVirt), number(copy[i].key), number(copy[i].cmd)));
    printed(run(), expected, "the ACCEL array CopyAcceleratorTableA gives back to C");
}

// ---- SystemTimeToFileTime and FileTimeToSystemTime: 64-bit halves, a union ----

void fileTimes(const Run& run) {
    SYSTEMTIME start = {};
    start.wYear = 2024;
    start.wMonth = 2;
    start.wDay = 28;
    start.wHour = 23;
    start.wMinute = 30;
    FILETIME file = {};
    SystemTimeToFileTime(&start, &file);
    LARGE_INTEGER span;
    span.QuadPart = 25LL * 3600 * 10000000;
    ULARGE_INTEGER later;
    later.LowPart = file.dwLowDateTime;
    later.HighPart = file.dwHighDateTime;
    later.QuadPart += static_cast<ULONGLONG>(span.QuadPart);
    FILETIME laterFile = {later.LowPart, later.HighPart};
    SYSTEMTIME back = {};
    FileTimeToSystemTime(&laterFile, &back);
    printed(
        run(),
        {line("FILETIME", number(file.dwHighDateTime), number(file.dwLowDateTime)),
         line("Span", number(span.HighPart), number(span.LowPart)),
         line("Later", number(back.wYear), number(back.wMonth), number(back.wDay),
              number(back.wHour), ":", number(back.wMinute), "weekday", number(back.wDayOfWeek))},
        "the FILETIME halves, the span's halves and the date 25 hours later, as C has them");
}

// ---- docs/layer.md: a declaration by hand, and a value handed to C ----

namespace {

// BITMAPFILEHEADER's fields with no pack: the natural layout the page shows.
struct Unpacked {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1, bfReserved2;
    DWORD bfOffBits;
};

} // namespace

void layerPage(const Run& run) {
    RECT r = {10, 20, 110, 70};
    InflateRect(&r, 5, 10);
    printed(
        run(),
        {line(number(sizeof(BITMAPFILEHEADER)), number(offsetof(BITMAPFILEHEADER, bfSize)),
              number(offsetof(BITMAPFILEHEADER, bfOffBits))),
         line(number(sizeof(Unpacked)), number(offsetof(Unpacked, bfSize)),
              number(offsetof(Unpacked, bfOffBits))),
         ".T.", line(number(r.left), number(r.top), number(r.right), number(r.bottom))},
        "the compiler's layouts of BITMAPFILEHEADER, packed and not, and InflateRect's rectangle");
}

} // namespace cookbook
