// What a C++ program needs to play an Xbase++ application on the stand-in
// runtime: csx loaded as a program loads it, csx functions called by name,
// variables passed by reference, DllCall's view of numbers and strings, and
// values printed as Xbase++ shows them. The demo and the cookbook use it.
#ifndef CSX_COOKBOOK_APP_H
#define CSX_COOKBOOK_APP_H

#include <windows.h>

#include <cstdint>
#include <string>

#include "standin/xpphost.h"

namespace app {

// ---- Printing ----

void section(const std::string& title);
// An Xbase++ line the step stands for, and the value it gave.
void xpp(const std::string& line);
void xpp(const std::string& line, const xh::Value& got);
void note(const std::string& text);
void hexdump(const char* name, const std::string& bytes);
// Counts a failed check; failures() says how many there were.
bool check(bool ok, const std::string& what);
int failures();

// A value as Xbase++ shows it: integers without a fraction, strings quoted.
std::string shown(const xh::Value& v);
std::string shown(double n);

// ---- The runtime, as Xbase++ code reaches it ----

xh::Value num(double n);
xh::Value str(const std::string& s);
xh::Value logical(bool b);
bool isNumber(const xh::Value& v);
bool isString(const xh::Value& v);
bool isLogical(const xh::Value& v);
bool isTrue(const xh::Value& v);
bool isNil(const xh::Value& v);

// NAME(args...), called by name through the runtime.
template <typename... Args> xh::Value run(const char* name, const Args&... args) {
    xh::Call call;
    if constexpr (sizeof...(args) > 0)
        call.args(args...);
    xh::Value got = call.run(name);
    if (call.status() != 0)
        note(std::string("(the runtime knows no function ") + name + ")");
    return got;
}

// CSSTRUCT(aDescriptor, @variable): the variable goes by reference.
xh::Value addByReference(const xh::Value& descriptor, const xh::Value& variable);

// ---- The C side, as DllCall reaches it ----

// A number as DllCall hands it to C: its low 32 bits.
uintptr_t address(const xh::Value& n);
template <typename T> T pointer(const xh::Value& n) {
    return reinterpret_cast<T>(address(n));
}
// A 32-bit C result as DllCall gives it back: a number, signed.
xh::Value fromC(uintptr_t raw);

// DllCall(..., @cString): C gets the address of the string's bytes and may write there.
template <typename Use> bool withBytes(const xh::Value& text, Use use) {
    char* bytes = nullptr;
    unsigned long length = 0;
    if (__conWLockC(text.handle(), &bytes, &length) != 0)
        return false;
    use(bytes, length);
    __conUnlockC(text.handle());
    return true;
}

// A function of a system DLL, as DllCall(cDll, ..., cName) finds it.
template <typename Fn> Fn dllFunction(const char* dll, const char* name) {
    HMODULE module = LoadLibraryA(dll);
    FARPROC found = module ? GetProcAddress(module, name) : nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(found));
}

// ---- Loading and leaving ----

// DllLoad("csx.dll") and the binding of CSCALLBACK; null when that fails.
HMODULE loadCsx();
void unloadCsx(HMODULE csx);
// Checks that nothing is left in the runtime since `before`.
void leftovers(const XhCounts& before);

} // namespace app

#endif
