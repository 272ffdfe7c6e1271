// DllCall goes through a small thunk that notes the stack pointer before and
// after the call: a callee that removes another number of bytes than its
// convention says is reported at the call, and the thunk puts the stack
// back, so nothing breaks later.
#include "prg/dll.h"

#include <windows.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <memory>

#include "prg/boundary.h"
#include "prg/faults.h"
#include "standin/xpphost.h"

extern "C" unsigned long prgCallChecked(const void* function, const unsigned long* args,
                                        unsigned long count, long* moved);

// Pushes the arguments right to left, calls, and gives how far the stack
// pointer moved over the call (4 per argument for stdcall, 0 for cdecl).
// ebx keeps the stack pointer across the call; both conventions preserve it.
__asm__(".text\n"
        ".globl _prgCallChecked\n"
        "_prgCallChecked:\n"
        "    pushl %ebp\n"
        "    movl %esp, %ebp\n"
        "    pushl %ebx\n"
        "    pushl %esi\n"
        "    pushl %edi\n"
        "    movl 12(%ebp), %esi\n"
        "    movl 16(%ebp), %ecx\n"
        "1:  testl %ecx, %ecx\n"
        "    jz 2f\n"
        "    decl %ecx\n"
        "    pushl (%esi,%ecx,4)\n"
        "    jmp 1b\n"
        "2:  movl %esp, %ebx\n"
        "    call *8(%ebp)\n"
        "    movl %esp, %edx\n"
        "    subl %ebx, %edx\n"
        "    movl 20(%ebp), %ecx\n"
        "    movl %edx, (%ecx)\n"
        "    leal -12(%ebp), %esp\n"
        "    popl %edi\n"
        "    popl %esi\n"
        "    popl %ebx\n"
        "    popl %ebp\n"
        "    ret\n");

namespace prg {

namespace {

// The values dll.ch gives the conventions; a call mode is added to them.
enum Convention { CONV_CDECL = 1, CONV_STDCALL = 2, CONV_SYSTEM = 4, CONV_XPPCALL = 8 };
const long CONVENTION_BITS = 0xFF;

std::vector<HMODULE> loaded;

unsigned long word(double d) {
    return static_cast<unsigned long>(static_cast<long long>(std::trunc(d)));
}

Val handleNumber(HMODULE m) {
    return makeNumber(static_cast<double>(reinterpret_cast<unsigned long>(m)), 0);
}

HMODULE load(const std::string& name) {
    HMODULE m = LoadLibraryA(name.c_str());
    if (m)
        loaded.push_back(m);
    return m;
}

bool stillLoaded(HMODULE m) {
    char path[MAX_PATH];
    return GetModuleFileNameA(m, path, sizeof path) != 0;
}

// A module by handle, or by name (loaded when it is not yet).
HMODULE moduleArg(const Args& a) {
    ContainerHandle h = a[0].h;
    if (typeLetter(h) == 'C') {
        std::string name = bytesOf(h);
        HMODULE m = GetModuleHandleA(name.c_str());
        if (!m)
            m = load(name);
        if (!m)
            fail(place(), "DllCall(): cannot load " + name);
        return m;
    }
    if (!isNumber(h))
        argumentError(0, "DllCall", "a module handle or a DLL name");
    auto m = reinterpret_cast<HMODULE>(word(numberOf(h)));
    if (!m || !stillLoaded(m))
        fail(place(),
             "DllCall(): no module is loaded with the handle " + std::to_string(word(numberOf(h))));
    return m;
}

int conventionArg(const Args& a) {
    if (!given(a, 1))
        return CONV_XPPCALL;
    long long n = wholeArg(a, 1, "DllCall");
    if (n & ~CONVENTION_BITS)
        unsupported(place(), "DllCall() call modes (DLL_CALLMODE_COPY, DLL_CALLMODE_RESTOREFPU)");
    if (n == CONV_SYSTEM)
        unsupported(place(), "DLL_SYSTEM");
    if (n != CONV_CDECL && n != CONV_STDCALL && n != CONV_XPPCALL)
        argumentError(1, "DllCall", "DLL_STDCALL, DLL_CDECL or DLL_XPPCALL");
    return static_cast<int>(n);
}

FARPROC functionArg(const Args& a, HMODULE m, std::string& name) {
    ContainerHandle h = a[2].h;
    FARPROC f = nullptr;
    if (typeLetter(h) == 'C') {
        name = bytesOf(h);
        f = GetProcAddress(m, name.c_str());
    } else if (isNumber(h) && numberOf(h) >= 1 && numberOf(h) <= 65535) {
        name = "ordinal " + std::to_string(word(numberOf(h)));
        f = GetProcAddress(m, MAKEINTRESOURCEA(word(numberOf(h))));
    } else {
        argumentError(2, "DllCall", "a function name or an ordinal");
    }
    if (!f)
        fail(place(), "DllCall(): the DLL has no function " + name);
    return f;
}

// The Xbase++ convention: the function takes the runtime's parameter list.
Val callXpp(const Args& a, FARPROC f, const std::string& name) {
    XppParamList list = xhListNew();
    for (size_t i = 3; i < a.size(); ++i) {
        if (a[i].ref)
            xhListAddRef(list, a[i].h);
        else
            xhListAdd(list, a[i].h);
    }
    {
        InC called("DllCall(): ", name, "");
        xhListCallAddress(list, reinterpret_cast<XhOperation>(reinterpret_cast<void*>(f)));
    }
    Val result(xhListResult(list));
    xhListFree(list);
    checkPending();
    return result;
}

// Argument i of the DllCall being made as an error names it: @cTime, the copy
// of cName, argument 5.
std::string argumentName(size_t i) {
    const Node* call = callMade();
    if (call && call->op == Op::Call && upper(call->text) == "DLLCALL" && i < call->kids.size()) {
        const Node& k = call->kids[i];
        if (k.op == Op::Ref)
            return "@" + k.kids[0].text;
        if (k.op == Op::Local || k.op == Op::Static)
            return "the copy of " + k.text;
    }
    return "argument " + std::to_string(i + 1);
}

// What one C argument is made from, and what comes back through it: a
// string's bytes and zero byte, or a numeric's 32-bit cell, in a buffer that
// ends right before a no-access page.
struct Passed {
    std::unique_ptr<GuardedBytes> bytes;
    bool text = false;
};

unsigned long cArgument(const Arg& arg, size_t i, Passed& p) {
    char t = typeLetter(arg.h);
    if (t == 'C') {
        p.text = true;
        p.bytes = std::make_unique<GuardedBytes>(bytesOf(arg.h), argumentName(i), true);
        return reinterpret_cast<unsigned long>(p.bytes->data());
    }
    if (t == 'N' && std::isfinite(numberOf(arg.h))) {
        unsigned long n = word(numberOf(arg.h));
        if (!arg.ref)
            return n;
        p.bytes = std::make_unique<GuardedBytes>(std::string(reinterpret_cast<const char*>(&n), 4),
                                                 argumentName(i), false);
        return reinterpret_cast<unsigned long>(p.bytes->data());
    }
    if (t == 'L' && !arg.ref)
        return logicalOf(arg.h) ? 1 : 0;
    fail(place(), "DllCall(): argument " + std::to_string(i + 1) + " (" + t +
                      (arg.ref ? " by reference" : "") +
                      ") cannot be passed to a DLL: only character, numeric and logical values"
                      " go, and logicals only by value");
}

// A zero byte written over is a write past the end that stopped one byte
// short of the guard page.
void checkEnds(const std::string& name, const std::deque<Passed>& passed) {
    for (const Passed& p : passed)
        if (p.text && !p.bytes->intact())
            fail(place(), "DllCall(): " + name + " wrote past the end of " + p.bytes->name() +
                              " (" + std::to_string(p.bytes->length()) + " bytes)");
}

// The by-reference variables take what the function left in their buffers.
void writeBack(const Args& a, std::deque<Passed>& passed) {
    for (size_t i = 3; i < a.size(); ++i) {
        if (!a[i].ref)
            continue;
        const GuardedBytes& b = *passed[i - 3].bytes;
        long cell = 0;
        if (!passed[i - 3].text)
            std::memcpy(&cell, b.data(), sizeof cell);
        Val v = passed[i - 3].text ? makeText(std::string(b.data(), b.length()))
                                   : makeNumber(static_cast<double>(cell), 0);
        assign(a[i].h, v.handle());
    }
}

void checkStack(int convention, const std::string& name, size_t count, long moved) {
    long expected = convention == CONV_STDCALL ? static_cast<long>(4 * count) : 0;
    if (moved == expected)
        return;
    std::string says = convention == CONV_STDCALL
                           ? "DLL_STDCALL with " + std::to_string(count) + " argument(s) removes " +
                                 std::to_string(expected)
                           : "DLL_CDECL removes none";
    fail(place(), "DllCall(): " + name + " removed " + std::to_string(moved) +
                      " bytes of arguments from the stack, but " + says +
                      ": the calling convention or the number of arguments is wrong");
}

Val callC(const Args& a, FARPROC f, int convention, const std::string& name) {
    std::deque<Passed> passed;
    std::vector<unsigned long> words;
    for (size_t i = 3; i < a.size(); ++i) {
        passed.emplace_back();
        words.push_back(cArgument(a[i], i, passed.back()));
    }
    long moved = 0;
    unsigned long result;
    {
        InC called("DllCall(): ", name, "");
        result = prgCallChecked(reinterpret_cast<const void*>(f), words.data(),
                                static_cast<unsigned long>(words.size()), &moved);
    }
    checkPending();
    checkStack(convention, name, words.size(), moved);
    checkEnds(name, passed);
    writeBack(a, passed);
    return makeNumber(static_cast<double>(static_cast<long>(result)), 0);
}

} // namespace

Val dllLoad(const Args& a) {
    std::string name = textArg(a, 0, "DllLoad");
    if (given(a, 1) || given(a, 2))
        unsupported(place(), "DllLoad() with a function prefix or lSuppressInitExit");
    return handleNumber(load(name));
}

// Only a module the program loaded is unloaded; .T. once it is gone from the
// process, .F. for any other module or while another load still holds it.
Val dllUnload(const Args& a) {
    HMODULE m = nullptr;
    if (typeLetter(a[0].h) == 'C')
        m = GetModuleHandleA(bytesOf(a[0].h).c_str());
    else if (isNumber(a[0].h))
        m = reinterpret_cast<HMODULE>(word(numberOf(a[0].h)));
    else
        argumentError(0, "DllUnload", "a module handle or a DLL name");
    for (auto i = loaded.rbegin(); m && i != loaded.rend(); ++i) {
        if (*i != m)
            continue;
        loaded.erase(std::next(i).base());
        return makeLogical(FreeLibrary(m) != 0 && !stillLoaded(m));
    }
    return makeLogical(false);
}

Val dllCall(const Args& a) {
    if (a.size() > 3 + MAX_DLL_ARGUMENTS)
        fail(place(), "DllCall(): at most " + std::to_string(MAX_DLL_ARGUMENTS) +
                          " arguments go to a DLL function, not " + std::to_string(a.size() - 3));
    for (size_t i = 0; i < 3; ++i)
        if (a[i].ref)
            argumentError(i, "DllCall", "given by value");
    HMODULE m = moduleArg(a);
    int convention = conventionArg(a);
    std::string name;
    FARPROC f = functionArg(a, m, name);
    if (convention == CONV_XPPCALL)
        return callXpp(a, f, name);
    return callC(a, f, convention, name);
}

void unloadModules() {
    while (!loaded.empty()) {
        FreeLibrary(loaded.back());
        loaded.pop_back();
    }
}

} // namespace prg
