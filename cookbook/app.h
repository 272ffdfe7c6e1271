// What the cookbook's oracles share: printing, counted checks, and the
// values of the C side written as Xbase++ prints them.
#ifndef CSX_COOKBOOK_APP_H
#define CSX_COOKBOOK_APP_H

#include <windows.h>

#include <string>

namespace app {

void section(const std::string& title);
void note(const std::string& text);
// Counts a failed check; failures() says how many there were.
bool check(bool ok, const std::string& what);
int failures();

// A number, a logical and a 32-bit C result as the programs print them.
std::string shown(double n);
std::string logical(bool b);
std::string signed32(unsigned long raw);

// A function of a system DLL, as DllCall( cDll, ..., cName ) finds it.
template <typename Fn> Fn dllFunction(const char* dll, const char* name) {
    HMODULE module = LoadLibraryA(dll);
    FARPROC found = module ? GetProcAddress(module, name) : nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(found));
}

} // namespace app

#endif
