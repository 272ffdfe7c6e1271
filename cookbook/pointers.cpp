// Oracles of the recipes for raw memory: a pointer array, raw values, memory
// C owns written by the program, and UTF-16 buffers.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cookbook/app.h"
#include "cookbook/recipes.h"

namespace cookbook {

using app::shown;

// ---- A zero-terminated pointer array ----

void environment(const Run& run) {
    auto crtEnviron = app::dllFunction<char***(__cdecl*)()>("msvcrt.dll", "__p__environ");
    auto crtPutenv = app::dllFunction<int(__cdecl*)(const char*)>("msvcrt.dll", "_putenv");
    if (!app::check(crtEnviron && crtPutenv, "msvcrt.dll has __p__environ and _putenv"))
        return;
    // The program inherits the environment: the entry set here is among its entries.
    crtPutenv("CSX_COOKBOOK=csx");
    size_t count = 0;
    for (char** e = *crtEnviron(); *e; ++e)
        ++count;
    // Only the count is printed: the entries are the user's business.
    printed(run(), {shown(static_cast<double>(count)), ".T."},
            "as many entries as C walks in _environ, CSX_COOKBOOK=csx among them");
}

// ---- Raw values ----

void readers(const Run& run) {
    DWORD v = GetVersion();
    Output out = run();
    // GetCommandLineA gives the program the command it was started with.
    printed(out,
            {shown(LOBYTE(LOWORD(v))), shown(HIBYTE(LOWORD(v))), "44", "255", shown(HIWORD(v)),
             "65534", "NIL", out.command, out.command.substr(0, 1), "",
             app::logical(IsWindow(nullptr) != 0), ".F."},
            "every reading as C reads the same 32 bits (GetVersion, GetCommandLineA, IsWindow)");
}

// ---- Memory C owns ----

void cMemory(const Run& run) {
    char* memory = static_cast<char*>(LocalAlloc(LMEM_ZEROINIT, 32));
    if (!app::check(memory != nullptr, "LocalAlloc in C"))
        return;
    std::memcpy(memory, "csx writes here", 15);
    int length = lstrlenA(memory);
    CharUpperA(memory);
    std::string upper = memory;
    int32_t five = -5;
    std::memcpy(memory + 16, &five, 4);
    uint32_t raw;
    std::memcpy(&raw, memory + 16, 4);
    bool freed = LocalFree(memory) == nullptr;
    printed(run(),
            {shown(length), upper, shown(static_cast<double>(raw)) + " -5",
             freed ? "0" : "(LocalFree failed in C)"},
            "what lstrlenA, CharUpperA and LocalFree give C on the same bytes");
}

// ---- UTF-16 ----

namespace {

std::string ansi(const wchar_t* wide, int chars) {
    int bytes = WideCharToMultiByte(CP_ACP, 0, wide, chars, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(bytes), ' ');
    WideCharToMultiByte(CP_ACP, 0, wide, chars, &text[0], bytes, nullptr, nullptr);
    return text;
}

} // namespace

void wideChars(const Run& run) {
    wchar_t name[64] = L"";
    DWORD size = 64;
    if (!app::check(GetComputerNameW(name, &size) != 0, "GetComputerNameW in C"))
        return;
    wchar_t upper[] = L"csx";
    CharUpperW(upper);
    wchar_t euro[2] = L"";
    MultiByteToWideChar(CP_ACP, 0, "\x80", -1, euro, 2);
    printed(run(),
            {"Computer " + ansi(name, static_cast<int>(size)),
             shown(static_cast<double>(sizeof upper)) + " " + ansi(upper, 3),
             shown(static_cast<double>(static_cast<uint16_t>(euro[0])))},
            "the name GetComputerNameW gives C, CharUpperW's text, and Chr( 128 ) in UTF-16");
}

} // namespace cookbook
