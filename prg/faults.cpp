#include "prg/faults.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <new>
#include <vector>

#include "standin/xpphost.h"

namespace prg {

namespace {

// Who has control, innermost last: C (what it was asked to do), or the
// program again, called from C. seh is the thread's newest exception
// handler frame when it took control.
struct Control {
    const char* prefix = nullptr; // null: the program's code
    const std::string* name = nullptr;
    const char* suffix = nullptr;
    const void* seh = nullptr;
};

struct Watched {
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    DWORD thread = 0;
    void* handler = nullptr;
    LPTOP_LEVEL_EXCEPTION_FILTER filter = nullptr;
    std::vector<Control> control;
    std::map<unsigned long, const GuardedBytes*> buffers; // by tag
    unsigned long nextTag = 0;
    std::map<unsigned long, std::string> holders; // handle: member
};

Watched* watched = nullptr;

// The thread's exception handler frames begin at fs:0 (NT_TIB.ExceptionList).
const void* newestHandlerFrame() {
    const void* frame;
    __asm__ volatile("movl %%fs:0, %0" : "=r"(frame));
    return frame;
}

void guardWhileC() {
    xhSetGuardPages(watched && !watched->control.empty() && watched->control.back().prefix);
}

struct Named {
    DWORD code;
    const char* text;
};

// The exceptions a processor raises for a faulty program. Others (a C++
// exception, a debugger's notice) are not the interpreter's business until
// nothing handles them.
const Named FAULTS[] = {
    {EXCEPTION_ACCESS_VIOLATION, "access violation"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "illegal instruction"},
    {EXCEPTION_PRIV_INSTRUCTION, "privileged instruction"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "integer division by zero"},
    {EXCEPTION_INT_OVERFLOW, "integer overflow"},
    {EXCEPTION_STACK_OVERFLOW, "stack overflow"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "array bounds exceeded"},
    {EXCEPTION_IN_PAGE_ERROR, "in-page error"},
    {EXCEPTION_FLT_DENORMAL_OPERAND, "floating-point denormal operand"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, "floating-point division by zero"},
    {EXCEPTION_FLT_INEXACT_RESULT, "floating-point inexact result"},
    {EXCEPTION_FLT_INVALID_OPERATION, "floating-point invalid operation"},
    {EXCEPTION_FLT_OVERFLOW, "floating-point overflow"},
    {EXCEPTION_FLT_STACK_CHECK, "floating-point stack check"},
    {EXCEPTION_FLT_UNDERFLOW, "floating-point underflow"},
    {0xC00002B4, "floating-point multiple faults"},
    {0xC00002B5, "floating-point multiple traps"},
};

const char* faultName(DWORD code) {
    for (const Named& n : FAULTS)
        if (n.code == code)
            return n.text;
    return nullptr;
}

std::string hex(unsigned long n) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", n);
    return text;
}

// The module whose image holds the address, with its file name; null when
// none does (the loader also takes null to mean the program itself).
HMODULE moduleOf(const void* at, std::string& name) {
    MEMORY_BASIC_INFORMATION region{};
    if (!VirtualQuery(at, &region, sizeof region) || region.State != MEM_COMMIT ||
        region.Type != MEM_IMAGE)
        return nullptr;
    auto module = static_cast<HMODULE>(region.AllocationBase);
    char path[MAX_PATH] = "";
    if (!GetModuleFileNameA(module, path, sizeof path))
        return nullptr;
    const char* slash = std::strrchr(path, '\\');
    name = slash ? slash + 1 : path;
    return module;
}

bool inSystemModule(const void* at) {
    std::string name;
    HMODULE module = moduleOf(at, name);
    if (!module)
        return false;
    char path[MAX_PATH] = "", system[MAX_PATH] = "";
    GetModuleFileNameA(module, path, sizeof path);
    UINT n = GetSystemDirectoryA(system, sizeof system);
    return n > 0 && n < sizeof system && _strnicmp(path, system, n) == 0;
}

bool onProgramThread() {
    return GetCurrentThreadId() == watched->thread;
}

// The call into C in progress on the program's thread, if C has control.
const Control* inC() {
    if (!watched || !onProgramThread() || watched->control.empty() ||
        !watched->control.back().prefix)
        return nullptr;
    return &watched->control.back();
}

std::string doing(const Control* c) {
    if (!onProgramThread())
        return "a thread the program did not start";
    return c ? c->prefix + *c->name + c->suffix : std::string("the interpreter");
}

// What a guarded buffer is, "@cTime (8 bytes)"; empty when it is not ours to name.
std::string bufferName(const XhGuardBuffer& b) {
    if (b.kind == XH_GUARD_HOST) {
        auto found = watched->buffers.find(b.owner);
        if (found == watched->buffers.end())
            return std::string();
        const GuardedBytes& g = *found->second;
        return g.name() + " (" + std::to_string(g.length()) + " bytes)";
    }
    bool text = b.kind == XH_GUARD_STRING;
    unsigned long size = text ? b.size - 1 : b.size;
    auto holder = watched->holders.find(b.owner);
    std::string what = text ? "the string copy of " : "the value cell of ";
    if (holder != watched->holders.end())
        return what + holder->second + " (" + std::to_string(size) + " bytes)";
    return std::string(text ? "a string the runtime locked" : "a memory block of the runtime") +
           " (handle " + hex(b.owner) + ", " + std::to_string(size) + " bytes)";
}

// A write or read one byte past a guarded buffer, or a write into one that
// is read-only.
std::string guardHit(const EXCEPTION_RECORD& r) {
    if (r.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || r.NumberParameters < 2)
        return std::string();
    const void* at = reinterpret_cast<const void*>(r.ExceptionInformation[1]);
    XhGuardBuffer b{};
    if (!xhGuardFind(at, &b))
        return std::string();
    std::string name = bufferName(b);
    if (name.empty())
        return std::string();
    ULONG_PTR how = r.ExceptionInformation[0];
    if (b.inside)
        return how == 1 ? doing(inC()) + " wrote into " + name +
                              ", which is read-only: it was handed out to be read"
                        : std::string();
    if (how != 0 && how != 1)
        return std::string();
    return doing(inC()) + (how == 1 ? " wrote past the end of " : " read past the end of ") + name;
}

std::string exceptionText(const EXCEPTION_RECORD& r) {
    const char* name = faultName(r.ExceptionCode);
    std::string text = "exception " + hex(r.ExceptionCode);
    if (r.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r.NumberParameters >= 2) {
        ULONG_PTR how = r.ExceptionInformation[0];
        text += std::string(" (access violation ") +
                (how == 1   ? "writing "
                 : how == 8 ? "executing "
                            : "reading ") +
                hex(r.ExceptionInformation[1]) + ")";
    } else if (name) {
        text += std::string(" (") + name + ")";
    }
    std::string module;
    HMODULE m = moduleOf(r.ExceptionAddress, module);
    auto at = reinterpret_cast<unsigned long>(r.ExceptionAddress);
    if (m)
        return text + " in " + module + "+" + hex(at - reinterpret_cast<unsigned long>(m));
    return text + " at " + hex(at) +
           ", in no module: a call through a null or wrong function pointer (CSCALLBACK"
           " gives 0 for a code it does not know)";
}

[[noreturn]] void stop(const std::string& text) {
    // A fault while reporting one (or on a second thread at once) ends the
    // process with what was said so far.
    static std::atomic<bool> stopping{false};
    if (stopping.exchange(true))
        TerminateProcess(GetCurrentProcess(), 1);
    if (watched) {
        std::string line = errorLine(Error{place(), text});
        watched->out->flush();
        *watched->err << line << std::endl;
        watched->err->flush();
        // A run in a test's process writes its errors to a string, which
        // ends with the process: the line goes to the real stderr as well.
        if (watched->err != &std::cerr)
            std::fprintf(stderr, "%s\n", line.c_str());
    } else {
        std::fprintf(stderr, "prg: error: %s\n", text.c_str());
    }
    std::fflush(nullptr);
    // Nothing the fault left behind can be trusted to run: no unloading, no
    // destructors, no handlers of DLLs.
    TerminateProcess(GetCurrentProcess(), 1);
    std::abort();
}

LONG CALLBACK firstChance(EXCEPTION_POINTERS* e) {
    const EXCEPTION_RECORD& r = *e->ExceptionRecord;
    if (!watched || !faultName(r.ExceptionCode))
        return EXCEPTION_CONTINUE_SEARCH;
    std::string hit = guardHit(r);
    if (!hit.empty())
        stop(hit);
    // A system DLL that set up a handler inside the call in progress expects
    // its own faults (a pointer it probes); the handler decides, and if none
    // takes the fault the filter below reports it.
    const Control* c = inC();
    if (c && newestHandlerFrame() != c->seh && inSystemModule(r.ExceptionAddress))
        return EXCEPTION_CONTINUE_SEARCH;
    std::string text = exceptionText(r);
    if (!onProgramThread())
        text += ", on a thread the program did not start";
    stop(text);
}

// Also keeps Wine from starting its debugger, which can wait for ever with
// no one to answer it.
LONG WINAPI lastChance(EXCEPTION_POINTERS* e) {
    stop(exceptionText(*e->ExceptionRecord));
}

} // namespace

void stopAtFault(const std::string& text) {
    stop(text);
}

void reportUnhandledFaults() {
    SetUnhandledExceptionFilter(lastChance);
}

FaultWatch::FaultWatch(std::ostream& out, std::ostream& err) {
    watched = new Watched;
    watched->out = &out;
    watched->err = &err;
    watched->thread = GetCurrentThreadId();
    watched->handler = AddVectoredExceptionHandler(1, firstChance);
    watched->filter = SetUnhandledExceptionFilter(lastChance);
}

FaultWatch::~FaultWatch() {
    RemoveVectoredExceptionHandler(watched->handler);
    SetUnhandledExceptionFilter(watched->filter);
    Watched* ended = watched;
    watched = nullptr;
    xhSetGuardPages(0);
    delete ended;
}

InC::InC(const char* prefix, const std::string& name, const char* suffix) {
    if (!watched)
        return;
    watched->control.push_back(Control{prefix, &name, suffix, newestHandlerFrame()});
    guardWhileC();
}

InC::~InC() {
    if (!watched)
        return;
    watched->control.pop_back();
    guardWhileC();
}

InProgram::InProgram() {
    if (!watched || GetCurrentThreadId() != watched->thread)
        return;
    watched->control.push_back(Control{nullptr, nullptr, nullptr, newestHandlerFrame()});
    guardWhileC();
}

InProgram::~InProgram() {
    if (!watched || GetCurrentThreadId() != watched->thread)
        return;
    watched->control.pop_back();
    guardWhileC();
}

GuardedBytes::GuardedBytes(const std::string& bytes, std::string name, bool terminated)
    : bytes_(nullptr), length_(static_cast<unsigned long>(bytes.size())),
      tag_(watched ? ++watched->nextTag : 0), terminated_(terminated), name_(std::move(name)) {
    bytes_ = static_cast<char*>(xhGuardAlloc(length_ + (terminated ? 1 : 0), tag_));
    if (!bytes_)
        throw std::bad_alloc();
    if (length_)
        std::memcpy(bytes_, bytes.data(), length_);
    if (terminated)
        bytes_[length_] = '\0';
    if (watched)
        watched->buffers[tag_] = this;
}

GuardedBytes::~GuardedBytes() {
    if (watched)
        watched->buffers.erase(tag_);
    xhGuardFree(bytes_, length_ + (terminated_ ? 1 : 0));
}

// The row counter names the row just filled; its third element holds the
// handle as a signed 32-bit number (0 for a member by value).
void nameMember(const Node& call, ContainerHandle descriptor) {
    if (!watched || typeLetter(descriptor) != 'A' || arrayLength(descriptor) < 2)
        return;
    Val header = element(descriptor, 1);
    if (typeLetter(header.handle()) != 'A' || arrayLength(header.handle()) < 2)
        return;
    Val counter = element(header.handle(), 2);
    if (!isNumber(counter.handle()))
        return;
    double row = numberOf(counter.handle());
    if (!(row >= 2 && row <= arrayLength(descriptor)))
        return;
    Val member = element(descriptor, static_cast<unsigned long>(row));
    if (typeLetter(member.handle()) != 'A' || arrayLength(member.handle()) < 3)
        return;
    Val holder = element(member.handle(), 3);
    double h = isNumber(holder.handle()) ? numberOf(holder.handle()) : 0;
    if (!(h >= -2147483648.0 && h <= 2147483647.0) || h == 0)
        return;
    const Node* first = call.kids.empty() ? nullptr : &call.kids[0];
    bool named = first && (first->op == Op::Local || first->op == Op::Static);
    watched->holders[static_cast<unsigned long>(static_cast<long>(h))] =
        "member " + std::to_string(static_cast<long>(row) - 1) + " of " +
        (named ? first->text : std::string("the structure"));
}

std::string namedFault(const std::string& text) {
    const std::string mark = "handle 0x";
    size_t at = text.find(mark);
    if (!watched || at == std::string::npos || text.size() < at + mark.size() + 8)
        return text;
    unsigned long handle = std::strtoul(text.c_str() + at + mark.size(), nullptr, 16);
    auto found = watched->holders.find(handle);
    if (found == watched->holders.end())
        return text;
    bool copy = text.compare(0, 5, "__con") == 0;
    return text.substr(0, at) + (copy ? "the string copy of " : "the value cell of ") +
           found->second + text.substr(at + mark.size() + 8);
}

} // namespace prg
